// The code view's Python rules answered by the host: a file nested with two spaces gets two-space
// Tab steps, and a run stops at full-width punctuation in code, fixes it on request (the Chinese
// text inside the quotes kept) and goes on.
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page, Route } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject, launchBrowser, settingsHome, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
let page: Page;
let dir: string;
const errors: string[] = [];

beforeAll(async () => {
  const home = settingsHome('kelo-rules-');
  const work = tempDir('kelo-rules-work-');
  browser = await launchBrowser();
  studio = await startStudio(home);
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(studio.url);
  await createProject(page, 'console', 'Rules', work);
  dir = join(work, readdirSync(work).find((n) => existsSync(join(work, n, 'console_main.py'))) ?? 'Rules');
}, 60_000);

afterAll(async () => {
  await page?.close();
  await studio?.stop();
  await browser?.close();
});

async function waitForConsole(text: string): Promise<void> {
  await page.waitForFunction((want) => (document.querySelector('[data-console]')?.textContent ?? '').includes(want), text, {
    timeout: 20_000,
  });
}

describe('code rules from the host', () => {
  it('stops a run at full-width punctuation and fixes it on request', async () => {
    await page.waitForSelector('[data-code-editor][data-file="console_main.py"]');
    writeFileSync(join(dir, 'console_main.py'), 'print（"你好（世界）"）\n');
    await page.keyboard.press('F5');
    await page.waitForSelector('[data-dialog="punctuation"]', { timeout: 10_000 });
    const message = (await page.textContent('[data-dialog="punctuation"]')) ?? '';
    expect(message).toContain('console_main.py 第 1 行「（」应写成「(」');
    await page.click('[data-dialog="punctuation"] button:has-text("自动换成英文")');
    await waitForConsole('— 程序已退出（代码 0） —');
    expect(await page.textContent('[data-console]')).toContain('你好（世界）');
    expect(readFileSync(join(dir, 'console_main.py'), 'utf8')).toBe('print("你好（世界）")\n');
  }, 60_000);

  // The unit is known when the file opens: the first key typed already indents the file's way,
  // even when the host's indentation answers are slow.
  describe('indentation', () => {
    const slowIndent = (route: Route) => {
      if (/"cmd"\s*:\s*"code_indent"/.test(route.request().postData() ?? '')) setTimeout(() => void route.continue(), 1500);
      else void route.continue();
    };
    beforeAll(() => page.route('**/api/invoke', slowIndent));
    afterAll(() => page.unroute('**/api/invoke', slowIndent));
    it.each([
      { rel: 'helper.py', text: 'def area(w, h):\n  if w:\n    return w * h\n  return 0\n\n', line: 5, want: '  x' },
      { rel: 'tabs.py', text: 'def main():\n\tif True:\n\t\tprint(1)\n\tprint(2)\n\nmain()\n', line: 5, want: '\tx' },
    ])('gives $rel its own indentation from the first key', async ({ rel, text, line, want }) => {
      writeFileSync(join(dir, rel), text);
      await page.click('[data-action="save"]');
      await page.waitForSelector(`[data-code-file="${rel}"]`, { timeout: 10_000 });
      await page.click(`[data-code-file="${rel}"]`);
      const editor = `[data-code-editor][data-file="${rel}"] .cm-content`;
      await page.waitForFunction(
        ([sel, first]) => document.querySelector(sel)?.textContent?.startsWith(first) === true,
        [editor, text.split('\n')[0]] as const,
        { timeout: 10_000 },
      );
      await page.click(`${editor} .cm-line:nth-child(${line})`);
      await page.keyboard.press('Tab');
      await page.keyboard.type('x');
      const lines = await page.$$eval(`${editor} .cm-line`, (els) => els.map((e) => e.textContent));
      expect(lines[line - 1]).toBe(want);
      expect(errors).toEqual([]);
    }, 60_000);
  });
});

// Writing, running and debugging code as a learner does: type into the code view (a full-width
// bracket becomes ASCII), run with F5 and read the output and the exit line, answer an input()
// prompt from the console's input row, set a breakpoint in a helper module from the gutter,
// step over and continue.
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject, launchBrowser, settingsHome, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
let page: Page;
let dir: string;
const errors: string[] = [];

beforeAll(async () => {
  const home = settingsHome('kelo-code-');
  const work = tempDir('kelo-code-work-');
  browser = await launchBrowser();
  studio = await startStudio(home);
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(studio.url);
  await createProject(page, 'console', 'Learn', work);
  // The project folder the launcher made under the chosen location.
  dir = join(work, readdirSync(work).find((n) => existsSync(join(work, n, 'console_main.py'))) ?? 'Learn');
}, 60_000);

afterAll(async () => {
  await page?.close();
  await studio?.stop();
  await browser?.close();
});

const EDITOR = '[data-code-editor][data-file="console_main.py"] .cm-content';

// Replaces the open file's text by typing, as a user would.
async function typeCode(lines: string[]): Promise<void> {
  await page.click(EDITOR);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  for (const line of lines) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Home');
    // Enter keeps the indentation; the next line brings its own.
    await page.keyboard.press('Shift+Home');
    await page.keyboard.press('Delete');
  }
}

async function consoleText(): Promise<string> {
  return (await page.textContent('[data-console]')) ?? '';
}

async function waitForConsole(text: string): Promise<void> {
  await page.waitForFunction((want) => (document.querySelector('[data-console]')?.textContent ?? '').includes(want), text, {
    timeout: 20_000,
  });
}

describe('code, run and debug', () => {
  it('types code with a full-width bracket corrected, runs it with F5 and shows the output', async () => {
    await page.waitForSelector(EDITOR);
    expect(await page.getAttribute('[data-code-editor]', 'data-file')).toBe('console_main.py');
    await typeCode(['print（"hi"）']);
    expect(await page.textContent(EDITOR)).toContain('print("hi")');
    await page.keyboard.press('F5');
    await waitForConsole('— 程序已退出（代码 0） —');
    const text = await consoleText();
    expect(text).toContain('开始运行…');
    expect(text).toContain('hi');
    // The edit reached the file through the save before the run.
    expect(readFileSync(join(dir, 'console_main.py'), 'utf8')).toContain('print("hi")');
  }, 60_000);

  it('answers an input() prompt from the console input row', async () => {
    await typeCode(['name = input("名字？")', 'print("你好，" + name)']);
    await page.click('[data-action="run"]');
    await page.waitForSelector('[data-console-input]');
    await waitForConsole('名字？');
    await page.fill('[data-console-input]', '小明');
    await page.press('[data-console-input]', 'Enter');
    await waitForConsole('你好，小明');
    await waitForConsole('— 程序已退出（代码 0） —');
    // The answer is echoed after the prompt on the same line.
    const lines = await page.$$eval('[data-console] .line', (els) => els.map((e) => e.textContent));
    expect(lines).toContain('名字？小明');
  }, 60_000);

  it('stops at a breakpoint in a helper module, shows its variables, steps and continues', async () => {
    writeFileSync(join(dir, 'helper.py'), 'def area(w, h):\n    size = w * h\n    return size\n');
    await typeCode(['import helper', 'print("area", helper.area(3, 4))']);
    await page.click('[data-action="save"]');
    // The helper joins the file list when the save refreshes it.
    await page.waitForSelector('[data-code-file="helper.py"]', { timeout: 10_000 });
    await page.click('[data-code-file="helper.py"]');
    await page.waitForSelector('[data-code-editor][data-file="helper.py"]');
    // A click in the breakpoint gutter beside line number 2.
    const number = await page.locator('.cm-lineNumbers .cm-gutterElement', { hasText: /^2$/ }).boundingBox();
    const gutter = await page.locator('.cm-bp-gutter').boundingBox();
    await page.mouse.click(gutter!.x + gutter!.width / 2, number!.y + number!.height / 2);
    await page.waitForSelector('[data-breakpoint="2"]');

    await page.click('[data-action="debug"]');
    await page.waitForSelector('[data-debug-vars]', { timeout: 20_000 });
    expect(await page.textContent('[data-debug-where]')).toBe('helper.py:2');
    const vars = await page.textContent('[data-debug-vars]');
    expect(vars).toContain('w');
    expect(vars).toContain('3');
    await page.waitForSelector('[data-code-editor][data-file="helper.py"] [data-debug-line="2"]');
    if (process.env.KELO_SHOTS) await page.screenshot({ path: join(process.env.KELO_SHOTS, 'debug-stop.png') });

    await page.keyboard.press('F10');
    await page.waitForFunction(() => document.querySelector('[data-debug-where]')?.textContent === 'helper.py:3');
    expect(await page.textContent('[data-debug-vars]')).toContain('12');

    await page.click('[data-action="debug.continue"]');
    await waitForConsole('— 调试结束 —');
    expect(await consoleText()).toContain('area 12');
    expect(errors).toEqual([]);
  }, 90_000);
});

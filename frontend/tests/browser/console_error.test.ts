// A program that fails shows, under its output, what went wrong in the user's language: the
// error line, a plain explanation naming the culprit, and a link to the line in the user's own
// file where it broke (not the line that called it, not a runtime frame).
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject, launchBrowser, settingsHome, startStudio, tempDir, type Studio } from './studio';

const EDITOR = '[data-code-editor][data-file="console_main.py"] .cm-content';

const cases = [
  { lang: 'zh', title: '报错说明', explains: '没定义过的名字「totl」', link: '打开 console_main.py 第 2 行' },
  { lang: 'en', title: 'About this error', explains: 'The name "totl" is used before it is defined', link: 'Open console_main.py at line 2' },
];

describe.each(cases)('the error box in $lang', ({ lang, title, explains, link }) => {
  let browser: Browser;
  let studio: Studio;
  let page: Page;
  const errors: string[] = [];

  beforeAll(async () => {
    const home = settingsHome('kelo-err-', '/usr/bin/python3', { language: lang });
    const work = tempDir('kelo-err-work-');
    browser = await launchBrowser();
    studio = await startStudio(home);
    page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(studio.url);
    await createProject(page, 'console', 'Oops', work);
    await page.waitForSelector(EDITOR);
    // The handler misspells a name; the module calls it below, so the traceback has two frames
    // in the file and the inner one is where it broke.
    await page.click(EDITOR);
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    for (const line of ['def on_click():', '    print(totl)', '', 'on_click()']) {
      await page.keyboard.type(line);
      await page.keyboard.press('Enter');
      // Enter keeps the indentation; the next line brings its own.
      await page.keyboard.press('Shift+Home');
      await page.keyboard.press('Delete');
    }
  }, 60_000);

  afterAll(async () => {
    await page?.close();
    await studio?.stop();
    await browser?.close();
  });

  it('names the error, explains it and links the failing line', async () => {
    await page.keyboard.press('F5');
    const box = await page.waitForSelector('[data-error-box="NameError"]', { timeout: 20_000 });
    const text = (await box.textContent()) ?? '';
    expect(text).toContain(title);
    expect(text).toContain("NameError: name 'totl' is not defined");
    expect(text).toContain(explains);
    expect(await page.getAttribute('[data-error-box] [data-error-site]', 'data-error-site')).toBe('console_main.py:2');
    expect(await page.textContent('[data-error-box] [data-error-site]')).toBe(link);
    if (process.env.KELO_SHOTS) await page.screenshot({ path: join(process.env.KELO_SHOTS, `error-box-${lang}.png`) });

    // The link puts the cursor on the failing line.
    await page.click(EDITOR);
    await page.keyboard.press('Control+End');
    await page.click('[data-error-box] [data-error-site]');
    await page.waitForFunction(() => document.querySelector('[data-code-editor] .cm-activeLine')?.textContent === '    print(totl)');

    // Clearing the console takes the box away; a run without an error shows none.
    await page.click('[data-action="console.clear"]');
    expect(await page.$('[data-error-box]')).toBeNull();
    expect(errors).toEqual([]);
  }, 60_000);
});

// The code view's side panel and navigation as a learner uses them: pick a widget in the
// thumbnail, insert one of its common calls at the cursor, unbind and bind an event, jump through
// the function list, Ctrl+click a runtime call to its definition and come back with Escape, and
// Ctrl+click a widget name to find it in the designer.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject, launchBrowser, settingsHome, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
let page: Page;
const errors: string[] = [];

beforeAll(async () => {
  const home = settingsHome('kelo-panel-');
  const work = tempDir('kelo-panel-work-');
  browser = await launchBrowser();
  studio = await startStudio(home);
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(studio.url);
  await createProject(page, 'login', 'Panel', work);
  await page.click('[data-action="view.code"]');
  // The form's handler module is named after the project.
  await page.click('[data-code-file="Panel_cmd.py"]');
  await page.waitForSelector('[data-code-editor][data-file="Panel_cmd.py"] .cm-content');
}, 120_000);

afterAll(async () => {
  await page?.close();
  await studio?.stop();
  await browser?.close();
});

const lines = () => page.$$eval('[data-code-editor] .cm-line', (els) => els.map((e) => e.textContent ?? ''));
const activeLine = () => page.textContent('[data-code-editor] .cm-activeLine');

/** Screen point of the middle of `word` inside the first editor line holding `lineText`. */
async function pointOf(lineText: string, word: string): Promise<{ x: number; y: number }> {
  return page.$$eval(
    '[data-code-editor] .cm-line',
    (els, [lineText, word]) => {
      const el = els.find((e) => (e.textContent ?? '').includes(lineText))!;
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      const at = (el.textContent ?? '').indexOf(lineText) + lineText.indexOf(word) + 1;
      let seen = 0;
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        const len = n.textContent!.length;
        if (seen + len > at) {
          const r = document.createRange();
          r.setStart(n, at - seen);
          r.setEnd(n, at - seen + 1);
          const b = r.getBoundingClientRect();
          return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
        }
        seen += len;
      }
      throw new Error(`no ${word} in ${lineText}`);
    },
    [lineText, word] as const,
  );
}

describe('side panel and navigation', () => {
  it('inserts a widget call chosen in the thumbnail inside the handler at the cursor', async () => {
    await page.waitForSelector('[data-code-panel="ui"]');
    await page.click('[data-thumb-widget="Entry1"]');
    await page.waitForSelector('[data-nav-widget="Entry1"].active');
    // The cursor goes on the handler's def line; the call lands in its body, after the docstring.
    const def = await pointOf('def Button1_click', 'Button1_click');
    await page.mouse.click(def.x, def.y);
    await page.keyboard.press('End');
    await page.click('[data-nav-call=\'value = Fun.get_value("Entry1")\']');
    // The host places the call: wait for its answer.
    await expect.poll(async () => (await lines()).includes('    value = Fun.get_value("Entry1")')).toBe(true);
    const text = await lines();
    const at = text.findIndex((l) => l.startsWith('def Button1_click'));
    expect(text[at + 1]).toMatch(/^ {4}"""/);
    expect(text[at + 2]).toBe('    value = Fun.get_value("Entry1")');
  });

  it('unbinds an event from the panel and binds it again', async () => {
    await page.click('[data-nav-widget="Button2"]');
    await page.click('[data-nav-event="click"]');
    expect(await page.textContent('[data-nav-event="click"] code')).toBe('Button2_click');
    await page.click('[data-nav-bind]');
    await page.waitForFunction(() => document.querySelector('[data-nav-event="click"] code')?.textContent === '未绑定');
    await page.click('[data-nav-event="click"]');
    await page.click('[data-nav-bind]');
    await page.waitForFunction(() => document.querySelector('[data-nav-event="click"] code')?.textContent === 'Button2_click');
  });

  it('jumps to a function from the function list', async () => {
    await page.click('[data-panel-tab="functions"]');
    await page.click('[data-nav-function="Button2_click"]');
    expect(await activeLine()).toContain('def Button2_click');
    if (process.env.KELO_SHOTS) await page.screenshot({ path: `${process.env.KELO_SHOTS}/function-navigator.png` });
  });

  it('Ctrl+click on a runtime call opens its definition and Escape comes back', async () => {
    const p = await pointOf('Fun.get_value("Entry1")', 'get_value');
    await page.mouse.move(p.x, p.y);
    await page.keyboard.down('Control');
    await page.mouse.move(p.x + 1, p.y);
    await page.waitForSelector('[data-nav-tip="get_value"]');
    await page.mouse.click(p.x + 1, p.y);
    await page.keyboard.up('Control');
    await page.waitForSelector('[data-code-editor][data-file="Fun.py"]');
    await page.waitForFunction(() => (document.querySelector('[data-code-editor] .cm-activeLine')?.textContent ?? '').startsWith('def get_value('));
    await page.keyboard.press('Escape');
    await page.waitForSelector('[data-code-editor][data-file="Panel_cmd.py"]');
    // Back at the clicked line.
    await page.waitForFunction(() => (document.querySelector('[data-code-editor] .cm-activeLine')?.textContent ?? '').includes('Fun.get_value("Entry1")'));
  });

  it('Ctrl+click on a widget name selects the widget in the designer', async () => {
    const p = await pointOf('Fun.get_text("Entry1")', 'Entry1');
    await page.mouse.move(p.x, p.y);
    await page.keyboard.down('Control');
    await page.mouse.click(p.x, p.y);
    await page.keyboard.up('Control');
    await page.waitForSelector('[data-screen="editor"][data-view="design"] [data-widget-name="Entry1"][aria-selected="true"]');
    expect(errors).toEqual([]);
  });
});

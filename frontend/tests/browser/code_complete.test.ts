// Completions as a learner meets them in a form's handler file: widget names inside a runtime
// call's argument, form names for uiName, the methods of a widget after its ".", directly or
// through a variable, and a module's members. Choosing a widget name puts it in quotes. Then the
// snippets menu: a function snippet lands after the whole function the cursor is in, and a
// selection saved as "my function" is kept in the project, inserted again and removed. Known
// argument values (cursor names, True/False) come from the runtime index; a widget's variables
// and the project's variables come from the editor's state.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject, launchBrowser, settingsHome, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
let page: Page;
let dir: string;
const errors: string[] = [];
const FILE = 'Comp_cmd.py';
const EDITOR = `[data-code-editor][data-file="${FILE}"] .cm-content`;

beforeAll(async () => {
  const home = settingsHome('kelo-complete-');
  const work = tempDir('kelo-complete-work-');
  browser = await launchBrowser();
  studio = await startStudio(home);
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(studio.url);
  dir = await createProject(page, 'login', 'Comp', work);
  await page.click('[data-action="view.code"]');
  await page.click(`[data-code-file="${FILE}"]`);
  await page.waitForSelector(EDITOR);
  // A project variable "score" and a variable "clicks" of Label1, made as the variables tab does.
  const added = await invoke<{ value: { id: string } }>('store_op', { op: 'addVar', args: {} });
  await invoke('store_op', { op: 'updateVar', args: { id: added.value.id, patch: { name: 'score' } } });
  const state = await invoke<{ forms: Record<string, { widgets: Array<{ id: string; name: string }> }> }>('store_state', {});
  const label = Object.values(state.forms).flatMap((f) => f.widgets).find((w) => w.name === 'Label1')!;
  const made = await invoke<{ value: { id: string } }>('store_op', { op: 'addWidgetVar', args: { id: label.id } });
  const varId = made.value.id;
  await invoke('store_op', { op: 'updateWidgetVar', args: { id: label.id, varId, patch: { name: 'clicks', mapToText: true } } });
}, 120_000);

async function invoke<T>(cmd: string, args: Record<string, unknown>): Promise<T> {
  const res = await fetch(`${studio.origin}/api/invoke`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Kelo-Token': studio.token },
    body: JSON.stringify({ cmd, args }),
  });
  const reply = (await res.json()) as { ok: boolean; value: T; error?: string };
  if (!reply.ok) throw new Error(reply.error);
  return reply.value;
}

afterAll(async () => {
  await page?.close();
  await studio?.stop();
  await browser?.close();
});

/** Types `lines` at the end of the file (the last one left open) and answers the labels the
 *  completion popup offers once it shows `first` (a popup of an earlier keystroke may linger). */
async function offered(lines: string[], first: string): Promise<string[]> {
  await page.click(EDITOR);
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Enter');
  for (const [i, line] of lines.entries()) {
    await page.keyboard.press('Shift+Home');
    await page.keyboard.press('Delete');
    await page.keyboard.type(line);
    if (i < lines.length - 1) await page.keyboard.press('Enter');
  }
  await page
    .waitForFunction(
      (want) => [...document.querySelectorAll('.cm-tooltip-autocomplete li .cm-completionLabel')].some((e) => e.textContent === want),
      first,
      { timeout: 5_000 },
    )
    .catch(() => undefined);
  return page.$$eval('.cm-tooltip-autocomplete li .cm-completionLabel', (els) => els.map((e) => e.textContent ?? ''));
}

/** Closes the popup and removes the typed lines, so that each case starts from the same text. */
async function dismiss(count: number): Promise<void> {
  await page.keyboard.press('Escape');
  await page.keyboard.press('Control+End');
  for (let i = 0; i < count; i++) await page.keyboard.press('Shift+ArrowUp');
  await page.keyboard.press('Shift+End');
  await page.keyboard.press('Delete');
}

describe('completions', () => {
  const cases: Array<{ typed: string[]; has: string[]; lacks?: string[] }> = [
    // Widget names of the file's form, inside the quote of a widget argument.
    { typed: ['Fun.set_text("'], has: ['Label1', 'Entry1', 'Button1'] },
    // A form argument: the handler module's own form variable and the form names.
    { typed: ['Fun.get_text("Entry1", uiName='], has: ['uiName', 'Form1'], lacks: ['Entry1'] },
    // A widget's methods, directly and through a variable.
    { typed: ['Fun.get("Entry1").'], has: ['get', 'delete', 'configure'], lacks: ['invoke'] },
    { typed: ['b = Fun.get("Button1")', 'b.'], has: ['invoke', 'configure'], lacks: ['delete'] },
    { typed: ['random.r'], has: ['randint', 'random'] },
    // Values of an argument that takes a known set, from the runtime index.
    { typed: ['Fun.SetCursor(uiName, "Label1", "'], has: ['hand2', 'watch', 'xterm'], lacks: ['Label1'] },
    { typed: ['Fun.canvas_text("Canvas1", 1, 2, "x", anchor='], has: ['nw', 'center'] },
    // A variable's name: the named widget's own variables, then the project's; no widget names.
    { typed: ['Fun.GetUserData(uiName, "Label1", "'], has: ['clicks', 'score'], lacks: ['Label1'] },
    // The variables module's members: the project's variables, widget variables and their set_.
    { typed: ['v.'], has: ['score', 'clicks', 'set_clicks'] },
  ];
  it.each(cases)('$typed', async ({ typed, has, lacks }) => {
    const labels = await offered(typed, has[0]);
    for (const name of has) expect(labels).toContain(name);
    for (const name of lacks ?? []) expect(labels).not.toContain(name);
    await dismiss(typed.length);
  }, 30_000);

  it('puts a chosen widget name in quotes after an open bracket', async () => {
    await offered(['Fun.set_enabled('], 'Button2');
    await page.click('.cm-tooltip-autocomplete li:has(.cm-completionLabel:text-is("Button2"))');
    const line = await page.textContent('[data-code-editor] .cm-activeLine');
    expect(line).toMatch(/^Fun\.set_enabled\("Button2"\)?$/);
    expect(errors).toEqual([]);
  }, 30_000);

  it('offers the columns of a table of a database widget\'s SQLite file, never creating the file', async () => {
    await invoke('store_op', { op: 'addWidget', args: { type: 'Database', x: 300, y: 20 } });
    const state = await invoke<{ forms: Record<string, { widgets: Array<{ name: string; type: string }> }> }>('store_state', {});
    const db = Object.values(state.forms).flatMap((f) => f.widgets).find((w) => w.type === 'Database')!;
    // No file yet: nothing is offered and nothing is created.
    const before = await offered([`rows = Fun.get("${db.name}").query("select * from goods where `], 'price');
    expect(before).not.toContain('price');
    expect(existsSync(join(dir, 'data.db'))).toBe(false);
    await dismiss(1);
    const sql = 'create table goods (id integer, name text, price real)';
    execFileSync('/usr/bin/python3', ['-c', `import sqlite3; c = sqlite3.connect(${JSON.stringify(join(dir, 'data.db'))}); c.execute(${JSON.stringify(sql)}); c.commit()`]);
    // The failed read above is cached for ten seconds.
    await page.waitForTimeout(10_500);
    const labels = await offered([`rows = Fun.get("${db.name}").query("select * from goods where `], 'price');
    expect(labels).toEqual(expect.arrayContaining(['id', 'name', 'price']));
    await dismiss(1);
  }, 60_000);

  it('puts a True or False in as a word, not as text', async () => {
    await offered(['Fun.set_enabled("Button2", '], 'False');
    await page.click('.cm-tooltip-autocomplete li:has(.cm-completionLabel:text-is("False"))');
    const line = await page.textContent('[data-code-editor] .cm-activeLine');
    expect(line).toMatch(/^Fun\.set_enabled\("Button2", False\)?$/);
  }, 30_000);
});

describe('snippets and my functions', () => {
  const editorLines = () => page.$$eval('[data-code-editor] .cm-line', (els) => els.map((e) => e.textContent ?? ''));

  it('puts a function snippet after the whole function the cursor is in', async () => {
    const before = await editorLines();
    const def = before.findIndex((l) => l.startsWith('def Button1_click'));
    // The cursor inside the handler's body.
    await page.click(`[data-code-editor] .cm-line >> nth=${def + 1}`);
    await page.click('[data-action="code.snippets"]');
    await page.click('[data-snippet="python/3"]');
    // The host places the snippet: wait for its answer.
    await expect.poll(async () => (await editorLines()).includes('def my_function(value):')).toBe(true);
    const after = await editorLines();
    const at = after.indexOf('def my_function(value):');
    expect(at).toBeGreaterThan(def);
    // Every line of the handler stays above the snippet: none of its body was split off.
    const next = before.findIndex((l, i) => i > def && /^\S/.test(l));
    const body = before.slice(def, next === -1 ? before.length : next).filter((l) => l.trim() !== '');
    expect(after.slice(def, at).filter((l) => l.trim() !== '')).toEqual(body);
    await page.keyboard.press('Control+Z');
  }, 30_000);

  it('saves the selection as my function, inserts it again and removes it', async () => {
    await page.click(EDITOR);
    await page.keyboard.press('Control+End');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Shift+Home');
    await page.keyboard.press('Delete');
    await page.keyboard.type('total = 1 + 2');
    await page.keyboard.press('Shift+Home');
    await page.click('[data-action="code.snippets"]');
    await page.click('[data-action="myfn.save"]');
    await page.fill('[data-dialog="my-function"] [data-field="ask-input"]', '求和');
    await page.click('[data-dialog="my-function"] [data-action="ask.ok"]');
    await page.waitForSelector('[data-message="ok"]');
    expect(JSON.parse(readFileSync(join(dir, '.kelo', 'functions.json'), 'utf8'))).toEqual([{ name: '求和', code: 'total = 1 + 2' }]);

    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.click('[data-action="code.snippets"]');
    await page.click('[data-my-function="求和"]');
    await expect.poll(async () => (await editorLines()).filter((l) => l === 'total = 1 + 2')).toHaveLength(2);

    await page.click('[data-action="code.snippets"]');
    await page.click('[data-my-function="求和"] + [data-action="myfn.remove"]');
    await page.waitForFunction(() => !document.querySelector('[data-my-function]'));
    expect(JSON.parse(readFileSync(join(dir, '.kelo', 'functions.json'), 'utf8'))).toEqual([]);
    if (process.env.KELO_SHOTS) await page.screenshot({ path: join(process.env.KELO_SHOTS, 'snippets-menu.png') });
    expect(errors).toEqual([]);
  }, 30_000);
});

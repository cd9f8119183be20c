// A learner's whole first session from a fresh settings folder, as one function over a Driver so
// that the browser build and the desktop window walk the very same steps: create a project from
// the blank template, drag a Label, an Entry and a Button onto the form, set the Button's text and
// the Label's font, bind the click, write a handler that reads the Entry and greets in the Label,
// run it and click the running program's Button (xdotool on `display`), debug the handler at a
// breakpoint, walk the history back to the empty form and forward again, then leave and reopen
// the project from the recent list and find everything as it was.
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { expect } from 'vitest';
import { activate, clickIn, coloursIn, findWindow, grab, typeText } from '../browser/xserver';
import { attributeOf, boxOf, countOf, enabled, textOf, waitForText, type Driver } from './driver';

export type Lang = 'zh' | 'en';
const DICT: Record<Lang, Record<string, string>> = {
  zh: JSON.parse(readFileSync(resolve(__dirname, '../../../data/i18n/zh.json'), 'utf8')),
  en: JSON.parse(readFileSync(resolve(__dirname, '../../../data/i18n/en.json'), 'utf8')),
};
function tr(lang: Lang, key: string): string {
  return DICT[lang][key]!;
}

interface WidgetDoc { id: string; name: string; type: string; x: number; y: number; w: number; h: number; props?: Record<string, unknown>; events?: Record<string, string> }
interface FormDoc { name: string; title: string; widgets: WidgetDoc[] }

function projectForm(dir: string): FormDoc {
  return (JSON.parse(readFileSync(join(dir, 'project.kelo.json'), 'utf8')) as { forms: FormDoc[] }).forms[0]!;
}

export interface LoopCase { lang: Lang; caption: string; hello: string; name: string }

export const LOOP_CASES: LoopCase[] = [
  { lang: 'zh', caption: '打个招呼', hello: '你好，', name: 'Xiaoming' },
  { lang: 'en', caption: 'Say hello', hello: 'Hello, ', name: 'Alice' },
];

export interface LoopSetup {
  /** The folder the project is created in. */
  work: string;
  /** The X display the studio runs programs on. */
  display: string;
  /** Where to save screenshots of the program and the debugger, when set. */
  shots?: string;
  /** Names the screenshots ("browser", "window"). */
  label: string;
}

/** A form point as an offset into the drawn surface (its top-left is the form's 0, 0 at the zoom). */
async function surfacePoint(d: Driver, x: number, y: number): Promise<{ x: number; y: number }> {
  const zoom = await d.evaluate((s) => {
    const el = document.querySelector(s) as HTMLElement;
    return el.getBoundingClientRect().width / el.offsetWidth;
  }, '[data-form-surface="Form1"]');
  return { x: x * zoom, y: y * zoom };
}

// A widget dragged from the toolbox lands where it was dropped: the drop point lies on it (or
// within one grid step of it, where its place was snapped), not where the pointer had been.
async function drop(d: Driver, type: string, x: number, y: number): Promise<void> {
  const before = await countOf(d, '[data-widget-id]');
  await d.drag(`[data-toolbox-type="${type}"]`, '[data-form-surface="Form1"]', await surfacePoint(d, x, y));
  await d.waitUntil((n) => document.querySelectorAll('[data-widget-id]').length > n, before);
  const off = await d.evaluate(([s, px, py]) => {
    const surface = document.querySelector(s) as HTMLElement;
    const box = surface.getBoundingClientRect();
    const zoom = box.width / surface.offsetWidth;
    const all = [...document.querySelectorAll('[data-widget-id]')];
    const r = all[all.length - 1]!.getBoundingClientRect();
    const [left, top] = [(r.left - box.left) / zoom, (r.top - box.top) / zoom];
    const [right, bottom] = [left + r.width / zoom, top + r.height / zoom];
    return Math.max(left - px, px - right, top - py, py - bottom, 0);
  }, ['[data-form-surface="Form1"]', x, y] as const);
  if (off > 8) throw new Error(`the ${type} dropped at ${x}, ${y} landed ${Math.round(off)} px away from it`);
}

/** The running program's window; when it never shows, the console says why. */
async function programWindow(d: Driver, display: string, title: string): Promise<string> {
  const id = await findWindow(display, title);
  if (!id) throw new Error(`the program's window "${title}" never showed; console: ${await textOf(d, '[data-console]')}`);
  return id;
}

function consoleHas(d: Driver, text: string, timeout = 30_000): Promise<void> {
  return waitForText(d, '[data-console]', text, timeout);
}

/** The centre of a widget in the running program's window (no window manager: no frame). */
function centre(w: WidgetDoc): [number, number] {
  return [Math.round(w.x + w.w / 2), Math.round(w.y + w.h / 2)];
}

/** Types a name into the program's Entry and clicks its Button. */
function greetIn(display: string, win: string, form: FormDoc, name: string): void {
  const widget = (n: string) => form.widgets.find((w) => w.name === n)!;
  activate(display, win);
  clickIn(display, win, ...centre(widget('Entry1')));
  typeText(display, name);
  clickIn(display, win, ...centre(widget('Button1')));
}

/**
 * Selects a widget by clicking it, as a learner does: looks until the selection shows. Right
 * after the editor opens the window may still be taking the editor's size and the surface its
 * zoom, so a click that landed while the form was moving under the pointer is made again.
 */
async function selectWidget(d: Driver, name: string): Promise<void> {
  const selected = `[data-widget-name="${name}"][aria-selected="true"]`;
  for (let attempt = 0; ; attempt++) {
    await d.click(`[data-widget-name="${name}"]`);
    try {
      await d.waitFor(selected, 5_000);
      return;
    } catch (e) {
      if (attempt >= 2) throw e;
    }
  }
}

export async function learnerLoop(d: Driver, c: LoopCase, setup: LoopSetup): Promise<void> {
  const { lang, caption, hello, name } = c;
  const { work, display, shots, label } = setup;
  await d.waitFor('body[data-ready="true"]', 60_000);
  if (lang === 'en') {
    await d.click('[data-action="lang.en"]');
    await d.waitFor('html[lang="en"]');
  }

  // Create from the blank template.
  await d.click('[data-tab="new"]');
  await d.click('[data-template="blank"]');
  await d.waitUntil((s) => ((document.querySelector(s) as HTMLInputElement | null)?.value ?? '') !== '', '[data-field="project-name"]');
  await d.fill('[data-field="project-name"]', 'Greeter');
  await d.fill('[data-field="project-location"]', work);
  await d.click('[data-action="create"]');
  await d.waitFor('[data-form-surface="Form1"]', 30_000);
  const dir = join(work, 'Greeter');

  // Three widgets from the toolbox.
  await drop(d, 'Label', 60, 40);
  await drop(d, 'Entry', 60, 100);
  await drop(d, 'Button', 60, 160);
  for (const n of ['Label1', 'Entry1', 'Button1']) await d.waitFor(`[data-widget-name="${n}"]`);

  // The Button's text and the Label's font from the property panel.
  await selectWidget(d, 'Button1');
  await d.waitFor('[data-props-for="Button1"]');
  await d.fill('[data-prop="text"]', caption);
  await waitForText(d, '[data-widget-name="Button1"]', caption);
  await selectWidget(d, 'Label1');
  await d.waitFor('[data-props-for="Label1"]');
  await d.fill('[data-prop="fontSize"]', '16');
  await d.press('Enter');
  await d.waitUntil(() => (document.querySelector('[data-widget-name="Label1"] .pv-label') as HTMLElement | null)?.style.fontSize === '21px', null);
  // Its width after the font (a font change fits the Label to its text): wide enough for the greeting.
  await d.fill('[data-geom="w"]', '240');
  await d.press('Enter');
  await d.waitUntil(() => {
    const surface = document.querySelector('[data-form-surface="Form1"]') as HTMLElement;
    const label = document.querySelector('[data-widget-name="Label1"]') as HTMLElement;
    const zoom = surface.getBoundingClientRect().width / surface.offsetWidth;
    return Math.round(label.getBoundingClientRect().width / zoom) === 240;
  }, null);

  // Bind the Button's click: the code view opens on the new handler.
  await selectWidget(d, 'Button1');
  await d.click('[data-panel-tab="events"]');
  await d.click('[data-event="click"] [data-bind]');
  const handlerRel = 'Greeter_cmd.py';
  const editor = `[data-code-editor][data-file="${handlerRel}"] .cm-content`;
  await d.waitFor(editor);
  const stub = readFileSync(join(dir, handlerRel), 'utf8').split('\n');
  const def = stub.findIndex((l) => l.startsWith('def Button1_click('));
  expect(def).toBeGreaterThanOrEqual(0);
  const passLine = stub.findIndex((l, i) => i > def && l.trim() === 'pass') + 1;

  // Replace the stub's `pass` with the handler's body, typed as a learner types it (the editor
  // keeps the indentation of the line above on Enter).
  await d.click(editor);
  await d.press('Control+Home');
  for (let i = 1; i < passLine; i++) await d.press('ArrowDown');
  await d.press('End');
  for (let i = 0; i < 4; i++) await d.press('Shift+ArrowLeft');
  await d.type('name = Fun.get_text("Entry1")');
  await d.press('Enter');
  await d.type(`Fun.set_text("Label1", "${hello}" + name)`);
  await d.press('Enter');
  await d.type('print("LABEL=" + Fun.get_text("Label1"), flush=True)');
  const greetLine = passLine + 1;

  // Run: the program's window appears on the display; type a name into its Entry and click its
  // Button. With a fresh settings folder the interpreter may still be being looked for: the run
  // waits for it.
  await d.click('[data-action="run"]');
  await consoleHas(d, tr(lang, 'run.starting'), 120_000);
  const handler = readFileSync(join(dir, handlerRel), 'utf8');
  expect(handler).toContain('name = Fun.get_text("Entry1")');
  const form = projectForm(dir);
  const win = await programWindow(d, display, form.title);
  greetIn(display, win, form, name);
  await consoleHas(d, `LABEL=${hello}${name}`);

  // The greeting is drawn in the Label: its area holds text (many colours).
  const greeting = form.widgets.find((w) => w.name === 'Label1')!;
  const picture = join(work, `program-${lang}.png`);
  grab(display, win, picture);
  expect(coloursIn(picture, greeting.w, greeting.h, greeting.x, greeting.y)).toBeGreaterThan(8);
  if (shots) grab(display, win, join(shots, `loop-${label}-program-${lang}.png`));
  await d.click('[data-action="stop"]');
  await consoleHas(d, tr(lang, 'run.stopped'));

  // A breakpoint on the greeting line, debug, click again: the Entry's text is a variable.
  await d.click(editor);
  const number = await d.evaluate((n) => {
    const el = [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')].find((e) => e.textContent === n);
    const r = el?.getBoundingClientRect();
    return r ? { y: r.y + r.height / 2 } : null;
  }, String(greetLine));
  const gutter = await boxOf(d, '.cm-bp-gutter');
  await d.clickAt(gutter!.x + gutter!.width / 2, number!.y);
  await d.waitFor(`[data-breakpoint="${greetLine}"]`);
  await d.click('[data-action="debug"]');
  const debugWin = await programWindow(d, display, form.title);
  greetIn(display, debugWin, form, name);
  await d.waitFor('[data-debug-vars]', 30_000);
  expect(await textOf(d, '[data-debug-where]')).toBe(`${handlerRel}:${greetLine}`);
  const vars = await textOf(d, '[data-debug-vars]');
  expect(vars).toContain('name');
  expect(vars).toContain(name);
  if (shots) await d.screenshot(join(shots, `loop-${label}-debug-${lang}.png`));
  await d.click('[data-action="debug.continue"]');
  await consoleHas(d, `LABEL=${hello}${name}`);
  await d.click('[data-action="stop"]');
  await d.waitFor('[data-action="run"]:not([disabled])');

  // Back in the design view, Ctrl+Z walks back to the empty form and Ctrl+Y forward again.
  await d.click('[data-action="view.design"]');
  await d.waitFor('[data-form-surface="Form1"]');
  await d.click('[data-form-surface="Form1"]', { x: 5, y: 5 });
  for (let i = 0; i < 40 && (await enabled(d, '[data-action="undo"]')); i++) {
    await d.press('Control+z');
    await new Promise((ok) => setTimeout(ok, 60));
  }
  await d.waitUntil(() => document.querySelectorAll('[data-widget-id]').length === 0, null);
  for (let i = 0; i < 40 && (await enabled(d, '[data-action="redo"]')); i++) {
    await d.press('Control+y');
    await new Promise((ok) => setTimeout(ok, 60));
  }
  await waitForText(d, '[data-widget-name="Button1"]', caption);
  await d.press('Control+s');
  await d.waitFor('[data-message="saved"]');
  const saved = projectForm(dir);

  // Leave, reopen from the recent list: the same widgets, the same handler.
  await d.click('[data-action="back"]');
  await d.waitFor('[data-screen="launcher"]');
  expect(await attributeOf(d, '[data-recent]', 'data-recent')).toBe(dir);
  await d.dblclick('[data-recent]');
  await d.waitFor('[data-screen="editor"]');
  if ((await attributeOf(d, '[data-screen="editor"]', 'data-view')) !== 'design') await d.click('[data-action="view.design"]');
  await waitForText(d, '[data-widget-name="Button1"]', caption);
  expect(await countOf(d, '[data-widget-id]')).toBe(3);
  expect(projectForm(dir)).toEqual(saved);
  const reopened = projectForm(dir).widgets;
  expect(reopened.find((w) => w.name === 'Label1')?.props?.fontSize).toBe(16);
  expect(reopened.find((w) => w.name === 'Label1')?.w).toBe(240);
  expect(reopened.find((w) => w.name === 'Button1')?.events?.click).toBe('Button1_click');
  await selectWidget(d, 'Button1');
  await d.click('[data-panel-tab="events"]');
  await d.click('[data-event="click"] [data-bind]');
  await d.waitFor(editor);
  expect(await textOf(d, editor)).toContain(`Fun.set_text("Label1", "${hello}" + name)`);
  expect(readFileSync(join(dir, handlerRel), 'utf8')).toBe(handler);
  expect(readdirSync(dir)).toContain('main.py');
  expect(await d.errors()).toEqual([]);
}

// A learner's whole first session, in Chinese and in English, from a fresh settings folder: create
// a project from the blank template, drag a Label, an Entry and a Button onto the form, set the
// Button's text and the Label's font, bind the click, write a handler that reads the Entry and
// greets in the Label, run it and click the running program's Button (on a private X display),
// debug the handler at a breakpoint, walk the history back to the empty form and forward again,
// then leave and reopen the project from the recent list and find everything as it was.
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir } from './studio';
import { clickIn, coloursIn, findWindow, grab, startXvfb, typeText, type XServer } from './xserver';

type Lang = 'zh' | 'en';
const DICT: Record<Lang, Record<string, string>> = {
  zh: JSON.parse(readFileSync(resolve(__dirname, '../../../data/i18n/zh.json'), 'utf8')),
  en: JSON.parse(readFileSync(resolve(__dirname, '../../../data/i18n/en.json'), 'utf8')),
};
function tr(lang: Lang, key: string, ...args: string[]): string {
  return args.reduce((s, a, i) => s.replace(`{${i}}`, a), DICT[lang][key]!);
}

interface WidgetDoc { id: string; name: string; type: string; x: number; y: number; w: number; h: number; props?: Record<string, unknown>; events?: Record<string, string> }
interface FormDoc { name: string; title: string; widgets: WidgetDoc[] }

function projectForm(dir: string): FormDoc {
  return (JSON.parse(readFileSync(join(dir, 'project.kelo.json'), 'utf8')) as { forms: FormDoc[] }).forms[0]!;
}

let browser: Browser;
let xserver: XServer;
beforeAll(async () => {
  browser = await launchBrowser();
  xserver = await startXvfb();
});
afterAll(async () => {
  await browser?.close();
  await xserver?.stop();
});

/** The screen point of a form point (the surface's top-left is the form's 0, 0 at the zoom). */
async function surfacePoint(page: Page, x: number, y: number): Promise<{ x: number; y: number }> {
  const surface = page.locator('[data-form-surface="Form1"]');
  const box = (await surface.boundingBox())!;
  const zoom = box.width / (await surface.evaluate((el) => (el as HTMLElement).offsetWidth));
  return { x: x * zoom, y: y * zoom };
}

async function drop(page: Page, type: string, x: number, y: number): Promise<void> {
  const before = await page.locator('[data-widget-id]').count();
  await page.dragAndDrop(`[data-toolbox-type="${type}"]`, '[data-form-surface="Form1"]', { targetPosition: await surfacePoint(page, x, y) });
  await page.waitForFunction((n) => document.querySelectorAll('[data-widget-id]').length > n, before);
}

/** The running program's window; when it never shows, the console says why. */
async function programWindow(page: Page, display: string, title: string): Promise<string> {
  const id = await findWindow(display, title);
  if (!id) throw new Error(`the program's window "${title}" never showed; console: ${await page.textContent('[data-console]')}`);
  return id;
}

async function consoleHas(page: Page, text: string, timeout = 30_000): Promise<void> {
  await page.waitForFunction((want) => (document.querySelector('[data-console]')?.textContent ?? '').includes(want), text, { timeout });
}

/** The centre of a widget in the running program's window (no window manager: no frame). */
function centre(w: WidgetDoc): [number, number] {
  return [Math.round(w.x + w.w / 2), Math.round(w.y + w.h / 2)];
}

const CASES: Array<{ lang: Lang; caption: string; hello: string; name: string }> = [
  { lang: 'zh', caption: '打个招呼', hello: '你好，', name: 'Xiaoming' },
  { lang: 'en', caption: 'Say hello', hello: 'Hello, ', name: 'Alice' },
];

describe('the learner loop', () => {
  it.each(CASES)('$lang: design, code, run, debug, undo and reopen', async ({ lang, caption, hello, name }) => {
    const work = tempDir('kelo-loop-');
    const studio = await startStudio(tempDir('kelo-loop-home-'), [], { DISPLAY: xserver.display });
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const shots = process.env.KELO_SHOTS;
    try {
      await page.goto(studio.url);
      await page.waitForSelector('body[data-ready="true"]');
      if (lang === 'en') {
        await page.click('[data-action="lang.en"]');
        await page.waitForSelector('html[lang="en"]');
      }

      // Create from the blank template.
      await page.click('[data-tab="new"]');
      await page.click('[data-template="blank"]');
      await page.waitForFunction(() => (document.querySelector('[data-field="project-name"]') as HTMLInputElement | null)?.value !== '');
      await page.fill('[data-field="project-name"]', 'Greeter');
      await page.fill('[data-field="project-location"]', work);
      await page.click('[data-action="create"]');
      await page.waitForSelector('[data-form-surface="Form1"]');
      const dir = join(work, 'Greeter');

      // Three widgets from the toolbox.
      await drop(page, 'Label', 60, 40);
      await drop(page, 'Entry', 60, 100);
      await drop(page, 'Button', 60, 160);
      for (const n of ['Label1', 'Entry1', 'Button1']) await page.waitForSelector(`[data-widget-name="${n}"]`);

      // The Button's text and the Label's font from the property panel.
      await page.click('[data-widget-name="Button1"]');
      await page.waitForSelector('[data-props-for="Button1"]');
      await page.fill('[data-prop="text"]', caption);
      await page.waitForSelector(`[data-widget-name="Button1"]:has-text("${caption}")`);
      await page.click('[data-widget-name="Label1"]');
      await page.waitForSelector('[data-props-for="Label1"]');
      await page.fill('[data-prop="fontSize"]', '16');
      await page.press('[data-prop="fontSize"]', 'Enter');
      await page.waitForFunction(() => (document.querySelector('[data-widget-name="Label1"] .pv-label') as HTMLElement | null)?.style.fontSize === '21px');

      // Bind the Button's click: the code view opens on the new handler.
      await page.click('[data-widget-name="Button1"]');
      await page.click('[data-panel-tab="events"]');
      await page.click('[data-event="click"] [data-bind]');
      const handlerRel = 'Greeter_cmd.py';
      const editor = `[data-code-editor][data-file="${handlerRel}"] .cm-content`;
      await page.waitForSelector(editor);
      const stub = readFileSync(join(dir, handlerRel), 'utf8').split('\n');
      const def = stub.findIndex((l) => l.startsWith('def Button1_click('));
      expect(def).toBeGreaterThanOrEqual(0);
      const passLine = stub.findIndex((l, i) => i > def && l.trim() === 'pass') + 1;

      // Replace the stub's `pass` with the handler's body, typed as a learner types it (the
      // editor keeps the indentation of the line above on Enter).
      await page.click(editor);
      await page.keyboard.press('Control+Home');
      for (let i = 1; i < passLine; i++) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('End');
      for (let i = 0; i < 4; i++) await page.keyboard.press('Shift+ArrowLeft');
      await page.keyboard.type('name = Fun.get_text("Entry1")');
      await page.keyboard.press('Enter');
      await page.keyboard.type(`Fun.set_text("Label1", "${hello}" + name)`);
      await page.keyboard.press('Enter');
      await page.keyboard.type('print("LABEL=" + Fun.get_text("Label1"), flush=True)');
      const greetLine = passLine + 1;

      // Run: the program's window appears on the private display; type a name into its Entry
      // and click its Button. With a fresh settings folder the interpreter may still be being
      // looked for: the run waits for it.
      await page.click('[data-action="run"]');
      await consoleHas(page, tr(lang, 'run.starting'), 120_000);
      const handler = readFileSync(join(dir, handlerRel), 'utf8');
      expect(handler).toContain('name = Fun.get_text("Entry1")');
      const form = projectForm(dir);
      const widget = (n: string) => form.widgets.find((w) => w.name === n)!;
      const win = await programWindow(page, xserver.display, form.title);
      clickIn(xserver.display, win, ...centre(widget('Entry1')));
      typeText(xserver.display, name);
      clickIn(xserver.display, win, ...centre(widget('Button1')));
      await consoleHas(page, `LABEL=${hello}${name}`);

      // The greeting is drawn in the Label: its area holds text (many colours), unlike before.
      const label = widget('Label1');
      const picture = join(work, `program-${lang}.png`);
      grab(xserver.display, win, picture);
      expect(coloursIn(picture, label.w, label.h, label.x, label.y)).toBeGreaterThan(8);
      if (shots) grab(xserver.display, win, join(shots, `loop-program-${lang}.png`));
      await page.click('[data-action="stop"]');
      await consoleHas(page, tr(lang, 'run.stopped'));

      // A breakpoint on the greeting line, debug, click again: the Entry's text is a variable.
      await page.click(`[data-code-editor][data-file="${handlerRel}"] .cm-content`);
      const number = await page.locator('.cm-lineNumbers .cm-gutterElement', { hasText: new RegExp(`^${greetLine}$`) }).boundingBox();
      const gutter = await page.locator('.cm-bp-gutter').boundingBox();
      await page.mouse.click(gutter!.x + gutter!.width / 2, number!.y + number!.height / 2);
      await page.waitForSelector(`[data-breakpoint="${greetLine}"]`);
      await page.click('[data-action="debug"]');
      const debugWin = await programWindow(page, xserver.display, form.title);
      clickIn(xserver.display, debugWin, ...centre(widget('Entry1')));
      typeText(xserver.display, name);
      clickIn(xserver.display, debugWin, ...centre(widget('Button1')));
      await page.waitForSelector('[data-debug-vars]', { timeout: 30_000 });
      expect(await page.textContent('[data-debug-where]')).toBe(`${handlerRel}:${greetLine}`);
      const vars = (await page.textContent('[data-debug-vars]')) ?? '';
      expect(vars).toContain('name');
      expect(vars).toContain(name);
      if (shots) await page.screenshot({ path: join(shots, `loop-debug-${lang}.png`) });
      await page.click('[data-action="debug.continue"]');
      await consoleHas(page, `LABEL=${hello}${name}`);
      await page.click('[data-action="stop"]');
      await page.waitForSelector('[data-action="run"]:not([disabled])');

      // Back in the design view, Ctrl+Z walks back to the empty form and Ctrl+Y forward again.
      await page.click('[data-action="view.design"]');
      await page.waitForSelector('[data-form-surface="Form1"]');
      await page.click('[data-form-surface="Form1"]', { position: { x: 5, y: 5 } });
      for (let i = 0; i < 40 && (await page.locator('[data-action="undo"]').isEnabled()); i++) {
        await page.keyboard.press('Control+z');
        await page.waitForTimeout(60);
      }
      await page.waitForFunction(() => document.querySelectorAll('[data-widget-id]').length === 0);
      for (let i = 0; i < 40 && (await page.locator('[data-action="redo"]').isEnabled()); i++) {
        await page.keyboard.press('Control+y');
        await page.waitForTimeout(60);
      }
      await page.waitForSelector(`[data-widget-name="Button1"]:has-text("${caption}")`);
      await page.keyboard.press('Control+s');
      await page.waitForSelector('[data-message="saved"]');
      const saved = projectForm(dir);

      // Leave, reopen from the recent list: the same widgets, the same handler.
      await page.click('[data-action="back"]');
      await page.waitForSelector('[data-screen="launcher"]');
      const recent = page.locator('[data-recent]').first();
      expect(await recent.getAttribute('data-recent')).toBe(dir);
      await recent.dblclick();
      await page.waitForSelector('[data-screen="editor"]');
      if ((await page.getAttribute('[data-screen="editor"]', 'data-view')) !== 'design') await page.click('[data-action="view.design"]');
      await page.waitForSelector(`[data-widget-name="Button1"]:has-text("${caption}")`);
      expect(await page.locator('[data-widget-id]').count()).toBe(3);
      expect(projectForm(dir)).toEqual(saved);
      const reopened = projectForm(dir).widgets;
      expect(reopened.find((w) => w.name === 'Label1')?.props?.fontSize).toBe(16);
      expect(reopened.find((w) => w.name === 'Button1')?.events?.click).toBe('Button1_click');
      await page.click('[data-widget-name="Button1"]');
      await page.click('[data-panel-tab="events"]');
      await page.click('[data-event="click"] [data-bind]');
      await page.waitForSelector(editor);
      expect(await page.textContent(editor)).toContain(`Fun.set_text("Label1", "${hello}" + name)`);
      expect(readFileSync(join(dir, handlerRel), 'utf8')).toBe(handler);
      expect(readdirSync(dir)).toContain('main.py');
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 400_000);
});

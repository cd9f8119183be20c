// The surface's helpers around the drawing, through the automation hooks: typing onto a widget,
// the structure tree in step with the surface, a format-bar toggle and its undo, the context
// menus from mouse and keyboard (a preset applied as one step), Alt-drag copying, a plain drag's
// drawn boxes before and after the store's answer, and the "+" tab's name dialog.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createBlank, drop, projectForm, save, screenAt, widgetBox } from './designer_helpers';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
let page: Page;
let dir: string;
const errors: string[] = [];

beforeAll(async () => {
  browser = await launchBrowser();
  studio = await startStudio(tempDir('kelo-surface-home-'));
  const work = tempDir('kelo-surface-');
  dir = join(work, 'Tools');
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  page.on('pageerror', (e) => errors.push(String(e)));
  await createBlank(page, studio.url, work, 'Tools');
  await drop(page, 'Button', 100 + 48, 80 + 16);
  await page.waitForSelector('[data-widget-name="Button1"][aria-selected="true"]');
});
afterAll(async () => {
  await browser?.close();
  await studio?.stop();
});

const text = (name: string) => page.locator(`[data-widget-name="${name}"]`).innerText();
const widgetCount = () => page.locator('[data-form-surface="Form1"] [data-widget-id]').count();
const canUndo = () => page.locator('[data-action="undo"]').isEnabled();

async function select(name: string): Promise<void> {
  await page.click(`[data-tree-widget="${name}"]`);
  await page.waitForSelector(`[data-widget-name="${name}"][aria-selected="true"]`);
}

describe('surface tools', () => {
  it('types onto the selected widget: Enter applies once, Escape leaves it as it was', async () => {
    await select('Button1');
    const before = await text('Button1');
    await page.keyboard.type('OK');
    await page.waitForSelector('[data-typing="editing"]');
    expect(await text('Button1')).toBe(before); // nothing reaches the store while typing
    await page.keyboard.press('Enter');
    await page.waitForFunction((t) => document.querySelector('[data-widget-name="Button1"]')?.textContent?.includes(t), `${before}OK`);
    expect(await page.locator('[data-typing]').getAttribute('data-typing')).toBe('idle');

    await page.keyboard.type('ZZ');
    await page.keyboard.press('Escape');
    await page.waitForSelector('[data-typing="idle"]');
    expect(await text('Button1')).toBe(`${before}OK`);

    // One undo step for the whole typed text.
    await page.keyboard.press('Control+z');
    await page.waitForFunction((t) => document.querySelector('[data-widget-name="Button1"]')?.textContent === t, before);
    await page.keyboard.press('Control+y');
    await page.waitForFunction((t) => document.querySelector('[data-widget-name="Button1"]')?.textContent === t, `${before}OK`);
  });

  it('keeps the structure tree and the surface selection in step', async () => {
    await drop(page, 'Frame', 320, 220);
    await page.waitForSelector('[data-tree-widget="Frame1"][aria-selected="true"]');
    await page.click('[data-tree-widget="Button1"]');
    await page.waitForSelector('[data-widget-name="Button1"][aria-selected="true"]');
    expect(await page.locator('[data-widget-name="Frame1"]').getAttribute('aria-selected')).not.toBe('true');
    // Clicking on the surface moves the tree's mark.
    const b = await widgetBox(page, 'Frame1');
    const at = await screenAt(page, b.x + b.w - 6, b.y + b.h - 6);
    await page.mouse.click(at.x, at.y);
    await page.waitForSelector('[data-tree-widget="Frame1"][aria-selected="true"]');
    expect(await page.locator('[data-tree-widget="Button1"]').getAttribute('aria-selected')).toBe('false');
    // The form row selects the form.
    await page.click('[data-tree-form="Form1"]');
    await page.waitForSelector('[data-tree-form="Form1"][aria-selected="true"]');
    expect(await page.locator('[data-widget-id][aria-selected="true"]').count()).toBe(0);
  });

  it('toggles bold from the format bar as one undo step, and disables what a type lacks', async () => {
    expect(await page.locator('[data-format="fontBold"]').isDisabled()).toBe(true); // the form is selected
    await select('Button1');
    await page.click('[data-format="fontBold"]');
    await page.waitForSelector('[data-format="fontBold"][aria-pressed="true"]');
    await save(page);
    expect(projectForm(dir).widgets.find((w) => w.name === 'Button1')!.props.fontBold).toBe(true);
    await page.keyboard.press('Control+z');
    await page.waitForSelector('[data-format="fontBold"][aria-pressed="false"]');
    await select('Frame1');
    expect(await page.locator('[data-format="fontBold"]').isDisabled()).toBe(true);
    expect(await page.locator('[data-format="bg"]').isDisabled()).toBe(false);
  });

  it('opens the widget menu from the keyboard and applies a preset from the canvas menu in one step', async () => {
    await select('Button1');
    await page.keyboard.press('Shift+F10');
    const menu = page.locator('[data-context-menu="widget"]');
    await menu.waitFor();
    expect(await menu.innerText()).toContain('Button1 · Button');
    // Arrow keys reach the stacking items ("send to back" is greyed out for the first sibling);
    // "bring to front" puts Button1 after Frame1.
    expect(await page.evaluate(() => (document.activeElement as HTMLElement).dataset.contextItem)).toBe('rename');
    let focused: string | undefined;
    for (let i = 0; i < 12 && focused !== 'layer.front'; i++) {
      await page.keyboard.press('ArrowDown');
      focused = await page.evaluate(() => (document.activeElement as HTMLElement).dataset.contextItem);
    }
    expect(focused).toBe('layer.front');
    await page.keyboard.press('Enter');
    await menu.waitFor({ state: 'detached' });
    await save(page);
    expect(projectForm(dir).widgets.map((w) => w.name)).toEqual(['Frame1', 'Button1']);
    await page.keyboard.press('Control+z');

    // The canvas menu: right-click bare canvas, the preset submenu, "login".
    const at = await screenAt(page, 20, 300);
    await page.mouse.click(at.x, at.y, { button: 'right' });
    await page.locator('[data-context-menu="canvas"]').waitFor();
    await page.hover('[data-context-item="preset"]');
    await page.click('[data-context-item="preset.login"]');
    await page.waitForFunction(() => document.querySelectorAll('[data-form-surface="Form1"] [data-widget-id]').length === 6);
    expect(await page.locator('[data-form-size]').innerText()).toBe('360 × 240');
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => document.querySelectorAll('[data-form-surface="Form1"] [data-widget-id]').length === 2);
    expect(await page.locator('[data-widget-name="Button1"]').count()).toBe(1);
  });

  it('copies a widget by dragging it with Alt held, as one undo step', async () => {
    const start = await widgetBox(page, 'Button1');
    const from = await screenAt(page, start.x + 10, start.y + 10);
    const to = await screenAt(page, start.x + 10 + 64, start.y + 10 + 96);
    await page.keyboard.down('Alt');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 8 });
    await page.mouse.up();
    await page.keyboard.up('Alt');
    await page.waitForSelector('[data-widget-name="Button2"]');
    expect(await widgetBox(page, 'Button1')).toEqual(start);
    const copy = await widgetBox(page, 'Button2');
    expect([copy.x - start.x, copy.y - start.y]).toEqual([64, 96]);
    expect(await text('Button2')).toBe(await text('Button1'));
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => !document.querySelector('[data-widget-name="Button2"]'));
    expect(await widgetCount()).toBe(2);
    expect(await canUndo()).toBe(true);
  });

  // A drag moves the drawn boxes itself until the store answers: a box left offset after the
  // redraw, or a frame behind its widget, would show the widget where it is not.
  it('keeps the dragged widget and its frame under the pointer, then where the store puts them', async () => {
    await select('Button1');
    const start = await widgetBox(page, 'Button1');
    const screen = async (sel: string) => (await page.locator(sel).boundingBox())!;
    const before = await screen('[data-widget-name="Button1"]');
    const from = await screenAt(page, start.x + 10, start.y + 10);
    const to = await screenAt(page, start.x + 10 + 48, start.y + 10 + 32);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 6 });
    const during = await screen('[data-widget-name="Button1"]');
    expect([during.x - before.x, during.y - before.y].map((d) => Math.round(d / to.zoom))).toEqual([48, 32]);
    expect((await screen('[data-overlay]')).x).toBeCloseTo(during.x, 0);
    await page.mouse.up();
    await page.waitForFunction((x) => parseFloat((document.querySelector('[data-widget-name="Button1"]') as HTMLElement).style.left) === x, start.x + 48);
    const transforms = () => page.evaluate(() => ['[data-widget-name="Button1"]', '[data-overlay]'].map((s) => (document.querySelector(s) as HTMLElement).style.transform));
    expect(await transforms()).toEqual(['', '']);
    const after = await screen('[data-widget-name="Button1"]');
    expect([after.x, after.y]).toEqual([during.x, during.y]);
    const frame = await screen('[data-overlay]');
    expect([frame.x, frame.y]).toEqual([after.x, after.y]);

    await page.keyboard.press('Control+z');
    await page.waitForFunction((x) => parseFloat((document.querySelector('[data-widget-name="Button1"]') as HTMLElement).style.left) === x, start.x);
    expect(await screen('[data-widget-name="Button1"]')).toEqual(before);
  });

  it('names a new form in the "+" dialog and refuses a taken name', async () => {
    await page.click('[data-action="form.add"]');
    const field = page.locator('[data-dialog="form-name"] [data-field="ask-input"]');
    expect(await field.inputValue()).toBe('Form2');
    await field.fill('Second');
    await page.keyboard.press('Enter');
    await page.waitForSelector('[data-form-surface="Second"]');
    await page.waitForFunction(() => document.querySelector('[data-message="saved"]') !== null);
    expect(existsSync(join(dir, 'Second.py')) && existsSync(join(dir, 'Second_cmd.py'))).toBe(true);

    await page.click('[data-action="form.add"]');
    await field.fill('second');
    await page.keyboard.press('Enter');
    await page.waitForSelector('[data-message="err"]');
    expect(await page.locator('[data-form-tab]').count()).toBe(2);
    expect(errors).toEqual([]);
  });
});

// What the designer's browser tests share: creating a blank project through the launcher, form
// points on screen, toolbox drops, mouse drags, saving, and reading the project back.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import type { WidgetDoc } from '../../src/api/store';

export type Widget = WidgetDoc;

export function projectForm(dir: string): { width: number; height: number; widgets: Widget[]; menu?: Array<{ text: string }> } {
  const doc = JSON.parse(readFileSync(join(dir, 'project.kelo.json'), 'utf8')) as { forms: Array<ReturnType<typeof projectForm>> };
  return doc.forms[0]!;
}

/** The form's generated module and handler file (the first form's follow the project's name). */
export function formFiles(dir: string): { module: string; handlers: string } {
  const handlers = readdirSync(dir).find((f) => f.endsWith('_cmd.py'))!;
  return { module: join(dir, handlers.replace(/_cmd\.py$/, '.py')), handlers: join(dir, handlers) };
}

export async function createBlank(page: Page, url: string, parent: string, name: string): Promise<void> {
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.click('[data-tab="new"]');
  await page.click('[data-template="blank"]');
  await page.fill('[data-field="project-location"]', parent);
  // The launcher fills in a default name after a template is picked: type ours once it has.
  await page.waitForFunction(() => (document.querySelector('[data-field="project-name"]') as HTMLInputElement | null)?.value !== '');
  await page.fill('[data-field="project-name"]', name);
  await page.fill('[data-field="project-location"]', parent);
  await page.click('[data-action="create"]');
  await page.waitForSelector('[data-form-surface="Form1"]');
}

/** The screen point of a form point (the surface's top-left is the form's 0, 0 at the zoom). */
export async function screenAt(page: Page, x: number, y: number): Promise<{ x: number; y: number; zoom: number }> {
  const box = (await page.locator('[data-form-surface="Form1"]').boundingBox())!;
  const width = await page.locator('[data-form-surface="Form1"]').evaluate((el) => (el as HTMLElement).offsetWidth);
  const zoom = box.width / width;
  return { x: box.x + x * zoom, y: box.y + y * zoom, zoom };
}

/** Drops a toolbox entry so that its pointer lands on form point (x, y). */
export async function drop(page: Page, type: string, x: number, y: number): Promise<void> {
  const before = await page.locator('[data-widget-id]').count();
  const at = await screenAt(page, x, y);
  const surface = (await page.locator('[data-form-surface="Form1"]').boundingBox())!;
  await page.dragAndDrop(`[data-toolbox-type="${type}"]`, '[data-form-surface="Form1"]', {
    targetPosition: { x: at.x - surface.x, y: at.y - surface.y },
  });
  await page.waitForFunction((n) => document.querySelectorAll('[data-widget-id]').length > n, before);
}

/** A mouse drag from one form point to another, in steps. */
export async function drag(page: Page, from: { x: number; y: number }, to: { x: number; y: number }): Promise<void> {
  const a = await screenAt(page, from.x, from.y);
  const b = await screenAt(page, to.x, to.y);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up();
}

export async function save(page: Page): Promise<void> {
  await page.waitForSelector('[data-message="dirty"]');
  await page.keyboard.press('Control+s');
  await page.waitForSelector('[data-message="saved"]');
}

export async function widgetBox(page: Page, name: string): Promise<{ x: number; y: number; w: number; h: number }> {
  return page.locator(`[data-widget-name="${name}"]`).evaluate((el) => {
    const s = (el as HTMLElement).style;
    return { x: parseFloat(s.left), y: parseFloat(s.top), w: parseFloat(s.width), h: parseFloat(s.height) };
  });
}


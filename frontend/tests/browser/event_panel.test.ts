// The event panel's handler-file actions as a learner uses them: unbinding with and without the
// handler's code, deleting a bound handler in the code view and saving (the save asks, then
// unbinds and writes no new stub), and adding a Notebook page through the pages dialog.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
beforeAll(async () => {
  browser = await launchBrowser();
  studio = await startStudio(tempDir('kelo-events-home-'));
});
afterAll(async () => {
  await browser?.close();
  await studio?.stop();
});

interface Doc {
  forms: Array<{ widgets: Array<{ name: string; type: string; events?: Record<string, string>; props: Record<string, unknown> }> }>;
}
const doc = (dir: string) => JSON.parse(readFileSync(join(dir, 'project.kelo.json'), 'utf8')) as Doc;
const widget = (dir: string, name: string) => doc(dir).forms[0]!.widgets.find((w) => w.name === name)!;
const handlerFile = (dir: string) => join(dir, readdirSync(dir).find((f) => f.endsWith('_cmd.py'))!);

async function createBlank(page: Page, parent: string, name: string): Promise<void> {
  await page.goto(studio.url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.click('[data-tab="new"]');
  await page.click('[data-template="blank"]');
  await page.fill('[data-field="project-location"]', parent);
  await page.waitForFunction(() => (document.querySelector('[data-field="project-name"]') as HTMLInputElement | null)?.value !== '');
  await page.fill('[data-field="project-name"]', name);
  await page.fill('[data-field="project-location"]', parent);
  await page.click('[data-action="create"]');
  await page.waitForSelector('[data-form-surface="Form1"]');
}

async function add(page: Page, type: string, x: number, y: number): Promise<void> {
  const before = await page.locator('[data-widget-id]').count();
  await page.dragAndDrop(`[data-toolbox-type="${type}"]`, '[data-form-surface="Form1"]', { targetPosition: { x, y } });
  await page.waitForFunction((n) => document.querySelectorAll('[data-widget-id]').length > n, before);
}

async function save(page: Page): Promise<void> {
  await page.keyboard.press('Control+s');
  await page.waitForSelector('[data-message="saved"]');
}

/** Selects a widget, binds its click in the events tab and comes back from the code view. */
async function bindClick(page: Page, name: string): Promise<void> {
  await page.click(`[data-widget-name="${name}"]`);
  await page.click('[data-panel-tab="events"]');
  await page.click('[data-event="click"] [data-bind]');
  await page.waitForSelector('[data-code-editor]');
  await page.click('[data-action="view.design"]');
  await page.waitForSelector('[data-event="click"] [data-handler="click"]');
}

describe('event panel', () => {
  it('unbinds with and without the code, and asks before a save drops bound handlers', async () => {
    const parent = tempDir('kelo-events-');
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await createBlank(page, parent, 'Ev');
    const dir = join(parent, 'Ev');
    await add(page, 'Button', 40, 40);
    await add(page, 'Button', 40, 120);
    await bindClick(page, 'Button1');
    await bindClick(page, 'Button2');
    expect(readFileSync(handlerFile(dir), 'utf8')).toMatch(/^def Button2_click\(/m);

    // Delete: the binding and the function go.
    await page.click('[data-widget-name="Button1"]');
    await page.click('[data-event="click"] [data-action="unbind"]');
    await page.click('[data-dialog="unbind"] [data-action="ask.ok"]');
    await page.waitForSelector('[data-event="click"] [data-bind]:has-text("创建函数")');
    expect(readFileSync(handlerFile(dir), 'utf8')).not.toContain('Button1_click');

    // Keep: the binding goes, the function stays.
    await page.click('[data-widget-name="Button2"]');
    await page.click('[data-event="click"] [data-action="unbind"]');
    await page.click('[data-dialog="unbind"] [data-action="ask.extra"]');
    await page.waitForSelector('[data-event="click"] [data-bind]:has-text("创建函数")');
    await save(page);
    expect(widget(dir, 'Button2').events?.click).toBeUndefined();
    expect(readFileSync(handlerFile(dir), 'utf8')).toMatch(/^def Button2_click\(/m);

    // Bind again, delete the function in the code view, save: asked, unbound, no stub again.
    await bindClick(page, 'Button1');
    await page.click('[data-widget-name="Button1"]');
    await page.click('[data-event="click"] [data-bind]');
    await page.waitForSelector('[data-code-editor] .cm-content');
    const text = readFileSync(handlerFile(dir), 'utf8');
    const edited = text.replace(/\n*def Button1_click\([^]*?(?=\n\S|$)/, '\n');
    expect(edited).not.toContain('def Button1_click');
    await page.click('[data-code-editor] .cm-content');
    await page.keyboard.press('Control+a');
    await page.keyboard.insertText(edited);
    await page.keyboard.press('Control+s');
    await page.waitForSelector('[data-dialog="deleted-handlers"]');
    expect(await page.textContent('[data-dialog="deleted-handlers"]')).toContain('Button1_click()');
    await page.click('[data-dialog="deleted-handlers"] [data-action="ask.ok"]');
    await page.waitForSelector('[data-message="saved"]');
    expect(widget(dir, 'Button1').events?.click).toBeUndefined();
    expect(readFileSync(handlerFile(dir), 'utf8')).not.toContain('Button1_click');
    await page.close();
  });

  it('adds a Notebook page through the pages dialog', async () => {
    const parent = tempDir('kelo-pages-');
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await createBlank(page, parent, 'Nb');
    const dir = join(parent, 'Nb');
    await add(page, 'Notebook', 30, 30);
    await page.click('[data-widget-name="Notebook1"]');
    await page.click('[data-panel-tab="props"]');
    await page.click('[data-prop="pages"]');
    const dialog = page.locator('[data-dialog="notebook-pages"]');
    await dialog.locator('[data-action="pages.add"]').click();
    await dialog.locator('[data-page="1"] [data-page-field="title"]').fill('设置');
    await dialog.locator('[data-action="pages.ok"]').click();
    await page.waitForSelector('[data-dialog="notebook-pages"]', { state: 'detached' });
    expect(await page.textContent('[data-prop="pages"]')).toContain('2');
    await save(page);
    const pages = JSON.parse(String(widget(dir, 'Notebook1').props.pages)) as Array<{ title: string }>;
    expect(pages.map((p) => p.title)).toEqual(['第一页', '设置']);
    await page.close();
  });
});

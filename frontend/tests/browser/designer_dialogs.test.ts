// The designer's dialogs through the automation hooks: the MenuList item editor (one undo step,
// the form the generator reads, the items drawn on the surface), the widget variables dialog, the custom title bar, a preset
// window icon, and the Database component's connection test against a real SQLite file.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { crc32, deflateSync } from 'node:zlib';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createBlank, formFiles, save } from './designer_helpers';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
let page: Page;
let dir: string;
const errors: string[] = [];

interface Doc {
  forms: Array<{ id: string; name: string; icon?: string; titleBarForm?: string; widgets: Array<{ name: string; props: Record<string, unknown>; vars?: Array<Record<string, unknown>> }> }>;
}
const doc = (): Doc => JSON.parse(readFileSync(join(dir, 'project.kelo.json'), 'utf8')) as Doc;
const widget = (name: string) => doc().forms[0]!.widgets.find((w) => w.name === name)!;

beforeAll(async () => {
  browser = await launchBrowser();
  studio = await startStudio(tempDir('kelo-dialogs-home-'));
  const work = tempDir('kelo-dialogs-');
  dir = join(work, 'Dialogs');
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  page.on('pageerror', (e) => errors.push(String(e)));
  await createBlank(page, studio.url, work, 'Dialogs');
});
afterAll(async () => {
  await browser?.close();
  await studio?.stop();
});

/** A solid-coloured PNG of the given size. */
function png(width: number, height: number): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const head = Buffer.alloc(13);
  head.writeUInt32BE(width, 0);
  head.writeUInt32BE(height, 4);
  head.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, Buffer.from([0x2f, 0x7b, 0xff]))]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: height }, () => row)));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', head), chunk('IDAT', pixels), chunk('IEND', Buffer.alloc(0))]);
}

const dialog = (name: string) => page.locator(`[data-dialog="${name}"]`);

async function addFromToolbox(tab: string, type: string, name: string): Promise<void> {
  await page.click(`[data-toolbox-tab="${tab}"]`);
  await page.click(`[data-toolbox-type="${type}"]`);
  await page.waitForSelector(`[data-widget-name="${name}"][aria-selected="true"]`);
}

async function contextItem(on: string, item: string): Promise<void> {
  await page.click(on, { button: 'right' });
  await page.click(`[data-context-item="${item}"]`);
}

describe('designer dialogs', () => {
  it('edits MenuList items on a copy and stores them as one undo step', async () => {
    mkdirSync(join(dir, 'Resources'), { recursive: true });
    writeFileSync(join(dir, 'Resources', 'new.png'), png(64, 64));
    await addFromToolbox('widgets', 'MenuList', 'Menu1');
    await page.click('[data-prop="menu"]');
    const d = dialog('menu-list');
    await d.waitFor();
    const typeText = async (text: string) => d.locator('[data-field="menu-text"]').fill(text);
    await typeText('文件');
    await d.locator('[data-action="menu.addTop"]').click();
    await d.locator('[data-menu-item="m1"]').waitFor();
    await typeText('编辑');
    await d.locator('[data-action="menu.addTop"]').click();
    await d.locator('[data-menu-item="m2"][aria-selected="true"]').waitFor();
    // A twin at the top level is refused with the editor's message; the list stays as it was.
    await typeText('文件');
    await d.locator('[data-action="menu.addTop"]').click();
    await d.locator('[data-message="info"]').waitFor();
    expect(await d.locator('[data-message="info"]').innerText()).toBe('同一层已经有同名菜单项了');
    // A child of 文件 with an icon, then 编辑 moved above 文件.
    await d.locator('[data-menu-item="m1"]').click();
    await typeText('新建');
    await d.locator('[data-field="menu-icon"]').fill('new.png');
    await d.locator('[data-action="menu.addChild"]').click();
    await d.locator('[data-menu-item="m1_c1"][aria-selected="true"]').waitFor();
    await d.locator('[data-menu-item="m2"]').click();
    await d.locator('[data-action="menu.up"]').click();
    await page.waitForFunction(() => document.querySelector('[data-dialog="menu-list"] [role="treeitem"]')?.getAttribute('data-menu-item') === 'm2');
    // Nothing reaches the document before OK.
    expect(await page.locator('[data-prop="menu"]').innerText()).toBe('编辑菜单项（0）');
    await d.locator('[data-action="menu.ok"]').click();
    await d.waitFor({ state: 'detached' });
    await page.waitForFunction(() => document.querySelector('[data-prop="menu"]')?.textContent === '编辑菜单项（2）');
    // The surface draws the items as the program will, children under their parent.
    const drawn = await page.locator('[data-widget-name="Menu1"]').innerText();
    expect([drawn.indexOf('编辑'), drawn.indexOf('文件'), drawn.indexOf('新建')].every((n, i, a) => n >= 0 && (i === 0 || n > a[i - 1]!))).toBe(true);
    // The icon is a file of the project's Resources folder, drawn reduced as the runtime
    // reduces it (64 px by a whole factor of 4 to the 16-px icon size).
    const icon = page.locator('[data-widget-name="Menu1"] img[data-menu-icon="new.png"]');
    await icon.waitFor({ timeout: 10_000 });
    expect(await icon.evaluate((img: HTMLImageElement) => [img.naturalWidth, img.offsetWidth, img.offsetHeight])).toEqual([64, 16, 16]);

    await save(page);
    expect(JSON.parse(widget('Menu1').props.menu as string)).toEqual([
      { id: 'm2', text: '编辑', children: [] },
      { id: 'm1', text: '文件', children: [{ id: 'm1_c1', text: '新建', icon: 'new.png' }] },
    ]);
    const module = readFileSync(formFiles(dir).module, 'utf8');
    expect(module).toContain('Menu1.menu.AddChild("文件", "新建", "new.png")');
    expect(module.indexOf('AddItem("编辑"')).toBeLessThan(module.indexOf('AddItem("文件"'));

    // One step back leaves no items.
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => document.querySelector('[data-prop="menu"]')?.textContent === '编辑菜单项（0）');
    await page.keyboard.press('Control+y');
    await page.waitForFunction(() => document.querySelector('[data-prop="menu"]')?.textContent === '编辑菜单项（2）');
  });

  it('binds widget variables from the widget menu in one step', async () => {
    await contextItem('[data-widget-name="Menu1"]', 'vars');
    const d = dialog('widget-vars');
    await d.waitFor();
    await d.locator('[data-action="var.add"]').click();
    await d.locator('[data-action="var.add"]').click();
    const names = d.locator('[data-var-field="name"]');
    expect([await names.nth(0).inputValue(), await names.nth(1).inputValue()]).toEqual(['value1', 'value2']);
    await names.nth(0).fill('');
    await d.locator('[data-action="wvars.ok"]').click();
    expect(await d.locator('[data-message="info"]').innerText()).toBe('变量名不能为空');
    await names.nth(0).fill('当前 项');
    await names.nth(1).fill('当前 项');
    await d.locator('[data-var-field="mapToText"]').nth(0).check();
    await d.locator('[data-action="wvars.ok"]').click();
    await d.waitFor({ state: 'detached' });
    await save(page);
    const vars = widget('Menu1').vars!;
    expect(vars.map((v) => [v.name, v.mapToText])).toEqual([['____', true], ['_____2', false]]);
    await page.keyboard.press('Control+z');
    await save(page);
    expect(widget('Menu1').vars ?? []).toEqual([]);
  });

  it('tests a Database component against a real SQLite file and never creates one', async () => {
    execFileSync('/usr/bin/python3', ['-c', 'import sqlite3,sys; sqlite3.connect(sys.argv[1]).execute("create table t(x)")', join(dir, 'shop.db')]);
    await addFromToolbox('components', 'Database', 'Db1');
    const path = page.locator('[data-prop="path"]');
    await path.fill('missing.db');
    await path.press('Tab');
    await page.click('[data-prop="testconn"]');
    await page.waitForSelector('[data-message="err"]');
    expect(await page.locator('[data-message="err"]').last().innerText()).toBe('连接失败：找不到数据库文件 missing.db');
    expect(existsSync(join(dir, 'missing.db'))).toBe(false);

    await path.fill('shop.db');
    await path.press('Tab');
    await page.click('[data-prop="testconn"]');
    await page.waitForSelector('[data-message="ok"]:has-text("连接成功")');
    expect(await page.locator('[data-message="ok"]:has-text("连接成功")').innerText()).toBe(`连接成功：${join(dir, 'shop.db')}`);
    expect(await page.locator('[data-prop="testconn"]').isEnabled()).toBe(true);
  });

  it('sets a custom title bar form and a preset window icon from the form menu', async () => {
    await contextItem('[data-titlebar]', 'title-bar');
    await page.waitForSelector('[data-message="info"]:has-text("工程里还没有其它窗体")');

    await page.click('[data-action="form.add"]');
    await page.locator('[data-dialog="form-name"] [data-field="ask-input"]').fill('Bar');
    await page.keyboard.press('Enter');
    await page.waitForSelector('[data-form-surface="Bar"]');
    // The bar: as short as a form gets, dark, with a label.
    await page.click('[data-tree-form="Bar"]');
    await page.locator('[data-prop="f.h"]').fill('150');
    await page.keyboard.press('Enter');
    await page.locator('[data-prop="f.bg"]').fill('#203040');
    await page.keyboard.press('Enter');
    await page.click('[data-toolbox-tab="widgets"]');
    await page.click('[data-toolbox-type="Label"]');
    await page.waitForSelector('[data-form-surface="Bar"] .w-label[aria-selected="true"]');
    await page.click('[data-form-tab="Form1"]');
    await page.waitForSelector('[data-form-surface="Form1"]');

    await contextItem('[data-titlebar]', 'title-bar');
    await dialog('title-bar').locator('[data-form-choice="Bar"]').click();
    await dialog('title-bar').waitFor({ state: 'detached' });
    // The surface draws the bar as the program does: Bar's content, Form1's width, Bar's
    // height, above Form1's own client area, and none of it pickable as a widget of Form1.
    const bar = page.locator('[data-titlebar-form="Bar"]');
    await bar.waitFor();
    const drawn = await page.evaluate(() => {
      const strip = document.querySelector('[data-titlebar-form="Bar"]') as HTMLElement;
      const client = document.querySelector('[data-form-surface="Form1"]') as HTMLElement;
      return {
        w: strip.offsetWidth, h: strip.offsetHeight, clientW: client.offsetWidth, bg: getComputedStyle(strip).backgroundColor,
        gap: Math.round(client.getBoundingClientRect().top - strip.getBoundingClientRect().bottom),
        labels: strip.querySelectorAll('.w-label').length, hooks: strip.querySelectorAll('[data-widget-id]').length,
      };
    });
    expect(drawn).toEqual({ w: drawn.clientW, h: 150, clientW: 900, bg: 'rgb(32, 48, 64)', gap: 0, labels: 1, hooks: 0 });
    await contextItem('[data-titlebar]', 'icon');
    await dialog('form-icon').locator('[data-icon-preset="star"]').click();
    await dialog('form-icon').waitFor({ state: 'detached' });
    await save(page);
    const form = doc().forms[0]!;
    expect(form.titleBarForm).toBe(doc().forms[1]!.id);
    expect(form.icon).toBe('Resources/Form1_icon.ico');
    const ico = readFileSync(join(dir, form.icon!));
    // One 64 × 64 image: the icon header, then the PNG the page drew.
    expect([...ico.subarray(0, 8)]).toEqual([0, 0, 1, 0, 1, 0, 64, 64]);
    expect(ico.subarray(22, 26).toString('latin1')).toBe('\x89PNG');
    const main = readFileSync(join(dir, 'main.py'), 'utf8');
    expect(main).toContain('build_bar');

    // "Use system bar" removes the setting rather than leaving an empty one.
    await contextItem('[data-titlebar]', 'title-bar');
    await dialog('title-bar').locator('[data-action="titleBar.system"]').click();
    await save(page);
    expect('titleBarForm' in doc().forms[0]!).toBe(false);
    expect(errors).toEqual([]);
  });
});

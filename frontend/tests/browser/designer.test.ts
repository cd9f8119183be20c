// The designer as a learner uses it, through the automation hooks: drop a Button from the
// toolbox, drag it into a Frame, band-select and move several widgets as one undo step, resize by
// a handle, edit a property, bind a click handler, build a menu bar, then walk the whole history
// back with Ctrl+Z and forward again with Ctrl+Y.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';
import { createBlank, drag, drop, formFiles, projectForm, save, screenAt, widgetBox } from './designer_helpers';

let browser: Browser;
let studio: Studio;
beforeAll(async () => {
  browser = await launchBrowser();
  studio = await startStudio(tempDir('kelo-designer-home-'));
});
afterAll(async () => {
  await browser?.close();
  await studio?.stop();
});

describe('designer', () => {
  it('builds a window by hand and walks the history back and forth', async () => {
    const work = tempDir('kelo-designer-');
    const dir = join(work, 'Draw');
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    try {
      await createBlank(page, studio.url, work, 'Draw');
      const steps: string[] = [];

      const mark = (what: string) => process.env.KELO_TEST_TRACE && console.log('step', what, Date.now());
      mark('1');
      // Drop a Button with its top-left near (100, 80): snapped to the 8-pixel grid.
      await drop(page, 'Button', 100 + 48 + 2, 80 + 16 + 1);
      await page.waitForSelector('[data-widget-name="Button1"][aria-selected="true"]');
      await save(page);
      let button = projectForm(dir).widgets.find((w) => w.name === 'Button1')!;
      expect([button.x, button.y]).toEqual([104, 80]);
      steps.push('button');

      mark('2');
      // A Frame, a Label and an Entry dropped at known places.
      await drop(page, 'Frame', 400 + 110, 200 + 75);
      await drop(page, 'Label', 40 + 48, 320 + 12);
      await drop(page, 'Entry', 40 + 80, 380 + 14);
      const frame = projectForm(dir).widgets.find((w) => w.type === 'Frame');
      await save(page);
      const frameDoc = projectForm(dir).widgets.find((w) => w.type === 'Frame')!;
      expect(frame ?? frameDoc).toBeDefined();
      expect([frameDoc.x, frameDoc.y]).toEqual([400, 200]);

      mark('3');
      // Drag the Button into the Frame: it becomes the Frame's child, centred on the pointer.
      await drag(page, { x: 150, y: 96 }, { x: 400 + 102, y: 200 + 62 });
      await page.waitForSelector(`[data-widget-id="${frameDoc.id}"] [data-widget-name="Button1"]`);
      await save(page);
      button = projectForm(dir).widgets.find((w) => w.name === 'Button1')!;
      expect(button.parentId).toBe(frameDoc.id);
      expect([button.x, button.y]).toEqual([56, 48]); // 102 − 96/2 = 54 → 56 (grid 8); 62 − 14 = 48

      mark('4');
      // Rubber band over the Label and the Entry, touching the Frame's lower part (its child lies
      mark('5');
      // above the band), then move the three together: one undo step brings them all back.
      await drag(page, { x: 20, y: 300 }, { x: 640, y: 420 });
      await page.waitForFunction(() => document.querySelectorAll('[data-widget-id][aria-selected="true"]').length === 3);
      expect(await page.getAttribute('[data-widget-name="Button1"]', 'aria-selected')).toBeNull();
      const before = { label: await widgetBox(page, 'Label1'), entry: await widgetBox(page, 'Entry1'), frame: await widgetBox(page, 'Frame1') };
      await drag(page, { x: 60, y: 330 }, { x: 100, y: 354 });
      await page.waitForFunction((x) => parseFloat((document.querySelector('[data-widget-name="Label1"]') as HTMLElement).style.left) !== x, before.label.x);
      const after = { label: await widgetBox(page, 'Label1'), entry: await widgetBox(page, 'Entry1'), frame: await widgetBox(page, 'Frame1') };
      expect(after.label.x - before.label.x).toBe(40);
      expect(after.entry.x - before.entry.x).toBe(40);
      expect(after.frame.y - before.frame.y).toBe(24);
      await page.keyboard.press('Control+z');
      await page.waitForFunction((x) => parseFloat((document.querySelector('[data-widget-name="Label1"]') as HTMLElement).style.left) === x, before.label.x);
      expect(await widgetBox(page, 'Entry1')).toEqual(before.entry);
      expect(await widgetBox(page, 'Frame1')).toEqual(before.frame);
      await page.keyboard.press('Control+y');
      await page.waitForFunction((x) => parseFloat((document.querySelector('[data-widget-name="Label1"]') as HTMLElement).style.left) === x, after.label.x);

      mark('6');
      // Resize the Entry by its east handle (pressing a member of a selection keeps the
      mark('7');
      // selection, so select the form first).
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.querySelector('[aria-selected="true"][data-widget-id]'));
      await page.click('[data-widget-name="Entry1"]');
      await page.waitForSelector('[data-widget-name="Entry1"][aria-selected="true"]');
      const entry = await widgetBox(page, 'Entry1');
      const east = (await page.locator('[data-handle="e"]').boundingBox())!;
      const zoom = (await screenAt(page, 0, 0)).zoom;
      await page.mouse.move(east.x + east.width / 2, east.y + east.height / 2);
      await page.mouse.down();
      await page.mouse.move(east.x + east.width / 2 + 40 * zoom, east.y + east.height / 2, { steps: 5 });
      await page.mouse.up();
      await page.waitForFunction((w) => parseFloat((document.querySelector('[data-widget-name="Entry1"]') as HTMLElement).style.width) !== w, entry.w);
      expect((await widgetBox(page, 'Entry1')).w).toBe(Math.round((entry.w + 40) / 8) * 8);
      expect((await widgetBox(page, 'Entry1')).x).toBe(entry.x);

      mark('8');
      // The Button's text from the property panel shows at once and reaches the module.
      await page.click('[data-widget-name="Button1"]');
      await page.waitForSelector('[data-widget-name="Button1"][aria-selected="true"]');
      await page.fill('[data-prop="text"]', '确定提交');
      await page.waitForSelector('[data-widget-name="Button1"]:has-text("确定提交")');
      await save(page);
      expect(readFileSync(formFiles(dir).module, 'utf8')).toContain('确定提交');

      mark('9');
      // Bind its click: the row shows the handler and the handler file has the stub.
      await page.click('[data-panel-tab="events"]');
      await page.click('[data-event="click"] [data-bind]');
      await page.waitForSelector('[data-code-editor]');
      expect(readFileSync(formFiles(dir).handlers, 'utf8')).toMatch(/^def Button1_click\(/m);
      await page.click('[data-action="view.design"]');
      await page.waitForSelector('[data-event="click"] [data-handler="click"]');
      expect(await page.inputValue('[data-event="click"] [data-handler="click"]')).toBe('Button1_click');

      mark('10');
      // A menu bar with two menus and a separator.
      await page.keyboard.press('Escape');
      await page.click('[data-panel-tab="props"]');
      await page.click('[data-action="menu.edit"]');
      await page.waitForSelector('[data-dialog="menu-editor"]');
      const menu = page.locator('[data-dialog="menu-editor"]');
      await menu.locator('[data-field="menu-text"]').fill('文件');
      await menu.locator('[data-action="menu.addTop"]').click();
      await menu.locator('[data-menu-item="menu1"]').waitFor();
      await menu.locator('[data-field="menu-text"]').fill('文件');
      await menu.locator('[data-action="menu.addTop"]').click();
      await menu.locator('[data-message="info"]:has-text("同一层已经有同名菜单项了")').waitFor();
      await menu.locator('[data-field="menu-text"]').fill('编辑');
      await menu.locator('[data-action="menu.addTop"]').click();
      await menu.locator('[data-menu-item="menu2"]').waitFor();
      await menu.locator('[data-menu-item="menu1"]').click();
      await menu.locator('[data-field="menu-text"]').fill('打开');
      await menu.locator('[data-action="menu.addChild"]').click();
      await menu.locator('[data-menu-item="menu1_c1"]').waitFor();
      await menu.locator('[data-menu-item="menu1"]').click();
      await menu.locator('[data-action="menu.separator"]').click();
      await menu.locator('[data-menu-item="sep1"]').waitFor();
      await menu.locator('[data-menu-item="menu1"]').click();
      await menu.locator('[data-field="menu-text"]').fill('退出');
      await menu.locator('[data-action="menu.addChild"]').click();
      await menu.locator('[data-menu-item="menu1_c2"]').waitFor();
      await menu.locator('[data-action="menu.ok"]').click();
      await page.waitForSelector('[data-menubar]:has-text("编辑")');
      await save(page);
      const module = readFileSync(formFiles(dir).module, 'utf8');
      expect(module).toContain('add_separator()');
      expect(module).toContain('"编辑"');
      mark('11');
      // The generated program starts under Xvfb with the menu (and quits by itself).
      const probe = 'import runpy,sys,tkinter as tk\n' +
        'orig=tk.Tk.mainloop\n' +
        'def ml(self,*a):\n' +
        '    m=self.nametowidget(self["menu"]) if self["menu"] else None\n' +
        '    print("MENU", [m.entrycget(i,"label") for i in range(m.index("end")+1) if m.type(i) in ("cascade","command")] if m else None)\n' +
        '    self.after(200,self.destroy); orig(self,*a)\n' +
        'tk.Tk.mainloop=ml\n' +
        'sys.argv=["main.py"]; runpy.run_path("main.py", run_name="__main__")\n';
      const out = execFileSync('xvfb-run', ['-a', '/usr/bin/python3', '-c', probe], { cwd: dir, encoding: 'utf8', timeout: 30_000 });
      expect(out).toContain("MENU ['文件', '编辑']");

      mark('12');
      // Every step walks back with Ctrl+Z to the empty form, and forward again with Ctrl+Y.
      await page.click('[data-form-surface="Form1"]', { position: { x: 5, y: 5 } });
      for (let i = 0; i < 40 && (await page.locator('[data-action="undo"]').isEnabled()); i++) {
        await page.keyboard.press('Control+z');
        await page.waitForTimeout(60);
      }
      await page.waitForFunction(() => document.querySelectorAll('[data-widget-id]').length === 0);
      expect(await page.locator('[data-menubar]').count()).toBe(0);
      for (let i = 0; i < 40 && (await page.locator('[data-action="redo"]').isEnabled()); i++) {
        await page.keyboard.press('Control+y');
        await page.waitForTimeout(60);
      }
      await page.waitForSelector('[data-widget-name="Button1"]:has-text("确定提交")');
      await page.waitForSelector('[data-menubar]:has-text("编辑")');
      expect(await page.locator(`[data-widget-id="${frameDoc.id}"] [data-widget-name="Button1"]`).count()).toBe(1);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
    }
  }, 240_000);
});

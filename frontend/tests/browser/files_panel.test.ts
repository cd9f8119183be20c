// The project files panel and the packaging dialog as a user meets them: new folder, file and
// database from the panel, a rename that keeps the extension, a core file that cannot be
// deleted, and packaging stopped by a secret file until it is moved out.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject, launchBrowser, settingsHome, startStudio, tempDir } from './studio';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function answer(page: Page, text: string): Promise<void> {
  await page.fill('[data-dialog="notice"] [data-field="ask-input"]', text);
  await page.click('[data-dialog="notice"] [data-action="ask.ok"]');
}

describe('project files panel and packaging dialog', () => {
  it('creates, renames and guards files, and packaging refuses a secret, moving nothing while it cannot start', async () => {
    const home = settingsHome('kelo-files-');
    const work = tempDir('kelo-work-');
    const studio = await startStudio(home);
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    try {
      await page.goto(studio.url);
      const dir = await createProject(page, 'login', 'Shop', work);

      await page.click('[data-dock-tab="files"]');
      await page.waitForSelector('[data-file-entry="main.py"]');

      await page.click('[data-action="files.new-folder"]');
      await answer(page, 'pictures');
      await page.waitForSelector('[data-file-entry="pictures"]');
      expect(existsSync(join(dir, 'pictures'))).toBe(true);

      await page.click('[data-action="files.new-file"]');
      await answer(page, 'data.csv');
      await page.waitForSelector('[data-file-entry="data.csv"]');
      expect(readFileSync(join(dir, 'data.csv'), 'utf8')).toBe('');

      // "shop" becomes shop.db with the meta table, and db.py binds its parameters.
      await page.click('[data-action="files.new-db"]');
      await answer(page, 'shop');
      await page.waitForSelector('[data-file-entry="shop.db"]');
      await page.waitForSelector('[data-file-entry="db.py"]');
      const tables = execFileSync('/usr/bin/python3', [
        '-c',
        'import sqlite3,sys; print([r[0] for r in sqlite3.connect(sys.argv[1]).execute("select name from sqlite_master")])',
        join(dir, 'shop.db'),
      ]).toString();
      expect(tables).toContain('_kelo_meta');
      expect(readFileSync(join(dir, 'db.py'), 'utf8')).toContain('shop.db');

      // A name without a dot keeps the old extension.
      await page.click('[data-file-entry="data.csv"]', { button: 'right' });
      await page.click('[data-action="menu.files.rename"]');
      await answer(page, 'report');
      await page.waitForSelector('[data-file-entry="report.csv"]');
      expect(existsSync(join(dir, 'report.csv'))).toBe(true);
      expect(existsSync(join(dir, 'data.csv'))).toBe(false);

      // The project file is never deleted: no confirmation, a refusal.
      await page.click('[data-file-entry="project.kelo.json"]', { button: 'right' });
      await page.click('[data-action="menu.files.delete"]');
      await page.waitForSelector('[data-message="err"]:has-text("project.kelo.json")');
      expect(await page.locator('[data-dialog="notice"]').count()).toBe(0);
      expect(existsSync(join(dir, 'project.kelo.json'))).toBe(true);

      // A settings file with a key stops packaging until it is moved out of the project.
      writeFileSync(join(dir, 'ai.json'), JSON.stringify({ apiKey: 'not-a-real-key-123456' }));
      await page.click('[data-action="publish"]');
      await page.waitForSelector('[data-dialog="publish"] [data-secret="ai.json"]');
      expect(await page.isDisabled('[data-dialog="publish"] [data-action="publish.start"]')).toBe(true);
      if (process.env.KELO_SHOTS) await page.screenshot({ path: join(process.env.KELO_SHOTS, 'files-publish.png') });
      await page.click('[data-dialog="publish"] [data-action="publish.move"]');
      // This interpreter (the system's own) has no packager and pip may not install into it,
      // which the dialog says instead of starting; as packaging cannot start, nothing is moved.
      await page.waitForSelector('[data-dialog="publish"] [data-message="err"]:has-text("pip install pyinstaller")', { timeout: 60_000 });
      expect(existsSync(join(dir, 'ai.json'))).toBe(true);
      const kelo = join(dir, '.kelo');
      expect(existsSync(kelo) ? readdirSync(kelo).filter((n) => n.startsWith('_moved_')) : []).toEqual([]);
      expect(existsSync(join(dir, '_kelo_publish.py'))).toBe(false);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 180_000);

  it('shows picture thumbnails (an encrypted one too), sorts, writes the notes and follows the designer', async () => {
    const home = tempDir('kelo-files-');
    const work = tempDir('kelo-work-');
    const studio = await startStudio(home);
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    try {
      await page.goto(studio.url);
      const dir = await createProject(page, 'login', 'Pics', work);
      mkdirSync(join(dir, 'Resources'), { recursive: true });
      copyFileSync(resolve(__dirname, '../../../data/templates/ico.png'), join(dir, 'Resources', 'logo.png'));
      writeFileSync(join(dir, 'Resources', 'big.txt'), 'x'.repeat(5000));
      writeFileSync(join(dir, 'Resources', 'a.txt'), 'x');

      await page.click('[data-dock-tab="files"]');
      await page.dblclick('[data-file-entry="Resources"]');
      await page.waitForSelector('[data-file-entry="Resources/logo.png"]');
      const order = () => page.$$eval('[data-region="files"] [data-file-entry]', (els) => els.map((e) => e.getAttribute('data-file-entry')));
      expect(await order()).toEqual(['Resources/a.txt', 'Resources/big.txt', 'Resources/logo.png']);
      // name → time → size: the largest file first
      for (let i = 0; i < 2; i++) {
        await page.click('[data-region="files"] [data-file-entry="Resources/a.txt"]', { button: 'right' });
        await page.click('[data-action="menu.files.sort"]');
      }
      await expect.poll(order).toEqual(['Resources/big.txt', 'Resources/logo.png', 'Resources/a.txt']);

      await page.hover('[data-file-entry="Resources/logo.png"]');
      const thumb = page.locator('[data-thumb="Resources/logo.png"] img');
      await thumb.waitFor();
      expect(await thumb.getAttribute('src')).toMatch(/^data:image\/png;base64,iVBORw0KGgo/);
      expect(await thumb.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBeGreaterThan(0);

      // The container's picture comes through the reader.
      await page.click('[data-file-entry="Resources/logo.png"]', { button: 'right' });
      await page.click('[data-action="menu.files.encrypt"]');
      await page.click('[data-dialog="notice"] [data-action="ask.ok"]');
      await page.waitForSelector('[data-file-entry="Resources/logo.png.kel"]');
      await page.mouse.move(0, 0);
      await page.hover('[data-file-entry="Resources/logo.png.kel"]');
      const kelThumb = page.locator('[data-thumb="Resources/logo.png.kel"] img');
      await kelThumb.waitFor();
      expect(await kelThumb.getAttribute('src')).toMatch(/^data:image\/png;base64,iVBORw0KGgo/);

      await page.click('[data-file-entry="Resources/a.txt"]', { button: 'right' });
      await page.click('[data-action="menu.files.notes"]');
      await expect.poll(() => existsSync(join(dir, '项目说明.md'))).toBe(true);
      const notes = readFileSync(join(dir, '项目说明.md'), 'utf8');
      expect(notes).toContain('- 窗体数：1');
      expect(notes).toMatch(/### Form1（\d+×\d+）/);

      // Opening the code view on a form's handler file shows it in the panel.
      await page.click('[data-action="view.code"]');
      await page.click('[data-dock-tab="files"]');
      await page.click('[data-code-file="Pics_cmd.py"]');
      await page.waitForSelector('[data-region="files"][data-folder=""] [data-file-entry="Pics_cmd.py"][aria-selected="true"]');
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 180_000);
});

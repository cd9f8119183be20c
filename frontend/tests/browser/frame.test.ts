// The way in and the editor frame, as a user meets them: create a project from a template,
// switch views, save, back up and restore, go back and reopen from the recent list (the memo
// brings the view back), open a folder named on the command line, and English everywhere.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function boot(page: Page, studio: Studio): Promise<string[]> {
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(studio.url);
  await page.waitForSelector('body[data-ready="true"]');
  return errors;
}

async function createProject(page: Page, parent: string, template: string, name: string): Promise<void> {
  await page.click('[data-tab="new"]');
  await page.click(`[data-template="${template}"]`);
  await page.fill('[data-field="project-location"]', parent);
  await page.fill('[data-field="project-name"]', name);
  await page.click('[data-action="create"]');
  await page.waitForSelector('[data-screen="editor"]');
}

const CJK = /[\u3400-\u9fff\uff00-\uffef]/;

describe('launcher and editor frame', () => {
  it('creates, saves, backs up, restores, goes back and reopens with the view remembered', async () => {
    const home = tempDir('kelo-frame-');
    const work = tempDir('kelo-work-');
    const studio = await startStudio(home);
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    try {
      const errors = await boot(page, studio);
      await createProject(page, work, 'login', 'Shop');
      const dir = join(work, 'Shop');
      expect(existsSync(join(dir, 'project.kelo.json'))).toBe(true);
      await page.waitForSelector('[data-form-surface="Form1"] [data-widget-name="Button1"]');
      expect(await page.textContent('[data-widget-name="Label1"]')).toBe('欢迎登录');

      // Selecting a widget is a store operation; the surface redraws from the host's answer.
      await page.click('[data-widget-name="Entry1"]');
      await page.waitForSelector('[data-widget-name="Entry1"][aria-selected="true"]');

      await page.click('[data-action="view.code"]');
      await page.waitForSelector('[data-code-editor][data-file="Shop_cmd.py"]');
      expect(await page.textContent('[data-code-editor]')).toContain('def Button1_click');
      await page.click('[data-action="view.design"]');
      await page.waitForSelector('[data-form-surface="Form1"]');

      await page.keyboard.press('Control+s');
      await page.waitForSelector('[data-message="ok"]:has-text("已保存到磁盘")');

      await page.keyboard.press('Control+b');
      await page.waitForSelector('[data-message="ok"]:has-text("已备份")');
      expect(readdirSync(join(dir, 'BackUp')).filter((f) => f.endsWith('.zip'))).toHaveLength(1);

      // A typed backup name, then restore it over a changed file.
      await page.keyboard.press('Control+r');
      await page.waitForSelector('[data-dialog="backup"] .backup-row');
      await page.fill('[data-field="backup-name"]', 'before-change');
      await page.click('[data-dialog="backup"] [data-action="backup.now"]');
      await page.waitForSelector('[data-backup="before-change"]');
      const handler = join(dir, 'Shop_cmd.py');
      const original = readFileSync(handler, 'utf8');
      const { writeFileSync } = await import('node:fs');
      writeFileSync(handler, original + '\n# scribble\n');
      await page.click('[data-backup="before-change"] [data-action="backup.restore"]');
      await page.click('[data-dialog="notice"] [data-action="ask.ok"]');
      await page.waitForSelector('[data-message="ok"]:has-text("已恢复到 before-change")');
      expect(readFileSync(handler, 'utf8')).toBe(original);
      await page.keyboard.press('Escape');
      await page.waitForSelector('[data-dialog="backup"]', { state: 'detached' });

      // Leave in the code view: the memo brings it back on reopening.
      await page.click('[data-action="view.code"]');
      await page.waitForTimeout(800);
      await page.click('[data-action="back"]');
      await page.waitForSelector('[data-screen="launcher"]');
      const first = page.locator('[data-recent]').first();
      expect(await first.getAttribute('data-recent')).toBe(dir);
      await first.dblclick();
      await page.waitForSelector('[data-screen="editor"][data-view="code"]');
      // Opening made a backup of its own.
      expect(readdirSync(join(dir, 'BackUp')).filter((f) => /^\d{8}_\d{6}\.zip$/.test(f)).length).toBeGreaterThanOrEqual(1);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 180_000);

  it('opens a project named on the command line straight into the editor, in English', async () => {
    const home = tempDir('kelo-frame-');
    const work = tempDir('kelo-work-');
    let studio = await startStudio(home);
    let page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    try {
      await boot(page, studio);
      await page.click('[data-action="lang.en"]');
      await page.waitForSelector('html[lang="en"]');
      // Every text but the language switch's own "中文" is English.
      const launcherText = await page.evaluate(() => {
        const root = document.querySelector('[data-screen="launcher"]')!.cloneNode(true) as HTMLElement;
        root.querySelector('.lang-switch')?.remove();
        return root.textContent;
      });
      expect(launcherText?.match(CJK)).toBeNull();
      await createProject(page, work, 'blank', 'Demo');
      expect((await page.textContent('[data-screen="editor"]'))?.match(CJK)).toBeNull();
      await page.close();
      await studio.stop();

      // The editor opens with the active form and fetches the others after its first paint:
      // every form's tab must still appear, and another form must draw its widgets.
      const kelo = join(dirname(process.env.KELO_STUDIO ?? '../build/kelo-studio'), 'kelo');
      const demo = join(work, 'Demo');
      execFileSync(kelo, ['batch', '--json', '-', '--dir', demo], {
        input: JSON.stringify([
          { cmd: 'form.add', name: 'Second' },
          { cmd: 'form.add', name: 'Third' },
          { cmd: 'widget.add', form: 'Third', type: 'Button', x: 20, y: 20, w: 90, h: 30 },
        ]),
      });
      studio = await startStudio(home, [demo]);
      page = await browser.newPage();
      await boot(page, studio);
      await page.waitForSelector('[data-screen="editor"] [data-form-surface="Form1"]');
      await page.waitForSelector('[data-form-tab="Third"]');
      expect(await page.$$eval('[data-form-tab]', (tabs) => tabs.map((t) => t.getAttribute('data-form-tab')))).toEqual(['Form1', 'Second', 'Third']);
      await page.click('[data-form-tab="Third"]');
      await page.waitForSelector('[data-form-surface="Third"] [data-widget-id]');

      // A folder that is not a project gets the launcher with a message.
      await page.close();
      await studio.stop();
      studio = await startStudio(home, [work]);
      page = await browser.newPage();
      await boot(page, studio);
      await page.waitForSelector('[data-screen="launcher"] .launcher-banner');
      expect(await page.textContent('.launcher-banner')).toContain('Not a Kelo project');
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 180_000);
});

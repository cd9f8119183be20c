// Screenshots of the launcher and the editor for looking at the screens (a developer tool, not a
// test): node tests/screens.mjs ../build/kelo-studio OUT_DIR  (SIZES=1366x768,1920x1080)
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const studio = process.argv[2];
const out = process.argv[3];
const home = mkdtempSync(join(tmpdir(), 'shots-'));
const work = mkdtempSync(join(tmpdir(), 'shotw-'));
const child = spawn(studio, ['--serve'], { env: { ...process.env, XDG_CONFIG_HOME: home } });
const url = await new Promise((ok) => createInterface({ input: child.stdout }).once('line', ok));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'] });
const sizes = (process.env.SIZES ?? '1366x768').split(',').map((s) => s.split('x').map(Number));
try {
  for (const [w, h] of sizes) {
    const page = await browser.newPage({ viewport: { width: w, height: h } });
    page.on('pageerror', (e) => console.log('pageerror', String(e)));
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]');
    for (const lang of ['zh', 'en']) {
      await page.click(`[data-action="lang.${lang}"]`);
      await page.click('[data-tab="new"]');
      await page.waitForTimeout(300);
      await page.screenshot({ path: `${out}/launcher-new-${lang}-${w}.png` });
      await page.click('[data-tab="env"]');
      await page.waitForTimeout(500);
      await page.screenshot({ path: `${out}/launcher-env-${lang}-${w}.png` });
    }
    await page.click('[data-tab="new"]');
    await page.click('[data-template="login"]');
    await page.fill('[data-field="project-location"]', work);
    await page.fill('[data-field="project-name"]', `Shots${w}`);
    await page.click('[data-action="create"]');
    await page.waitForSelector('[data-screen="editor"]');
    await page.waitForTimeout(500);
    await page.screenshot({ path: `${out}/editor-design-en-${w}.png` });
    await page.click('[data-widget-name="Button1"]');
    await page.waitForTimeout(400);
    await page.screenshot({ path: `${out}/editor-selected-en-${w}.png` });
    await page.click('[data-dock-tab="files"]');
    await page.waitForTimeout(1200);
    await page.screenshot({ path: `${out}/editor-files-en-${w}.png` });
    await page.evaluate(() => (document.documentElement.dataset.theme = 'dark'));
    await page.screenshot({ path: `${out}/editor-files-dark-${w}.png` });
    await page.evaluate(() => (document.documentElement.dataset.theme = 'light'));
    await page.click('[data-action="view.code"]');
    await page.waitForTimeout(800);
    await page.screenshot({ path: `${out}/editor-code-en-${w}.png` });
    await page.keyboard.press('Control+r');
    await page.waitForTimeout(500);
    await page.screenshot({ path: `${out}/backup-en-${w}.png` });
    await page.keyboard.press('Escape');
    await page.click('[data-action="back"]');
    await page.waitForSelector('[data-screen="launcher"]');
    await page.click('[data-tab="open"]');
    await page.waitForTimeout(500);
    await page.screenshot({ path: `${out}/launcher-open-en-${w}.png` });
    await page.evaluate(() => (document.documentElement.dataset.theme = 'dark'));
    await page.screenshot({ path: `${out}/launcher-open-dark-${w}.png` });
    await page.close();
  }
} finally {
  await browser.close();
  child.kill();
}

// Screenshots of every screen and dialog for looking at them (a developer tool, not a test):
//   node tests/screens.mjs ../build/kelo-studio OUT_DIR
// SIZES=1366x768,1920x1080  LANGS=zh,en  THEMES=light,dark  pick what to take.
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const studio = process.argv[2];
const out = process.argv[3];
const list = (name, dflt) => (process.env[name] ?? dflt).split(',').filter(Boolean);
const sizes = list('SIZES', '1366x768').map((s) => s.split('x').map(Number));
const langs = list('LANGS', 'zh,en');
const themes = list('THEMES', 'light,dark');
const home = mkdtempSync(join(tmpdir(), 'shots-'));
const work = mkdtempSync(join(tmpdir(), 'shotw-'));
const child = spawn(studio, ['--serve'], { env: { ...process.env, XDG_CONFIG_HOME: home } });
const url = await new Promise((ok) => createInterface({ input: child.stdout }).once('line', ok));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'] });
let n = 0;

async function shot(page, name) {
  await page.waitForTimeout(350);
  await page.screenshot({ path: `${out}/${name}.png` });
}

async function closeDialog(page) {
  await page.keyboard.press('Escape');
  await page.waitForTimeout(150);
  // A dialog that did not answer Escape is closed by its own button, and reported.
  const left = await page.$('.modal-veil [data-action="dialog.close"], .modal-veil [data-action$=".cancel"], .modal-veil [data-action="publish.close"]');
  if (left) {
    console.log('Escape left a dialog open:', await page.$eval('[data-dialog]:not([data-dialog="env"])', (d) => d.dataset.dialog).catch(() => '?'));
    await left.click();
  }
}

async function session(page, w, lang, theme) {
  const tag = `${lang}-${theme}-${w}`;
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.click('[data-tab="env"]');
  await page.click(`[data-action="lang.${lang}"]`);
  await page.click(`[data-action="theme.${theme}"]`);
  await shot(page, `launcher-env-${tag}`);
  await page.click('[data-tab="new"]');
  await shot(page, `launcher-new-${tag}`);
  await page.click('[data-action="help"]');
  await shot(page, `help-${tag}`);
  await closeDialog(page);
  await page.click('[data-template="login"]');
  await page.fill('[data-field="project-location"]', work);
  await page.fill('[data-field="project-name"]', `Shots${++n}`);
  await page.click('[data-action="create"]');
  await page.waitForSelector('[data-screen="editor"]');
  await shot(page, `editor-design-${tag}`);
  await page.click('[data-widget-name="Button1"]');
  await shot(page, `editor-selected-${tag}`);
  await page.click('[data-panel-tab="events"]').catch(() => {});
  await shot(page, `editor-events-${tag}`);
  await page.click('[data-form-surface]', { position: { x: 5, y: 5 } }).catch(() => {});
  await page.click('[data-panel-tab="props"]').catch(() => {});
  if (await page.$('[data-action="menu.edit"]')) {
    await page.click('[data-action="menu.edit"]');
    await shot(page, `menu-editor-${tag}`);
    await closeDialog(page);
  }
  await page.click('[data-dock-tab="files"]');
  await page.waitForTimeout(900);
  await shot(page, `editor-files-${tag}`);
  await page.click('[data-action="view.code"]');
  await page.waitForTimeout(500);
  await shot(page, `editor-code-${tag}`);
  await page.keyboard.press('Control+r');
  await shot(page, `backup-${tag}`);
  await closeDialog(page);
  await page.click('[data-action="publish"]');
  await shot(page, `publish-${tag}`);
  await closeDialog(page);
  await page.click('[data-action="back"]');
  await page.waitForSelector('[data-screen="launcher"]');
  await page.click('[data-tab="open"]');
  await shot(page, `launcher-open-${tag}`);
}

try {
  for (const [w, h] of sizes) {
    for (const lang of langs) {
      for (const theme of themes) {
        const page = await browser.newPage({ viewport: { width: w, height: h } });
        page.on('pageerror', (e) => console.log('pageerror', String(e)));
        try {
          await session(page, w, lang, theme);
        } catch (e) {
          console.log(`${lang}-${theme}-${w}: stopped at`, String(e).split('\n')[0]);
          await page.screenshot({ path: `${out}/stopped-${lang}-${theme}-${w}.png` });
        }
        await page.close();
      }
    }
  }
} finally {
  await browser.close();
  child.kill();
}

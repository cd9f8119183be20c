// Screenshots of every screen and dialog for looking at them (a developer tool, not a test):
//   node tests/screens.mjs ../build/kelo-studio OUT_DIR
// SIZES=1366x768,1920x1080  LANGS=zh,en  THEMES=light,dark  pick what to take; PARTS=screens,dialogs
// takes the main screens, the dialogs, or both. Each dialog is one file `dlg-NAME-LANG-THEME-WIDTH`.
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const studio = process.argv[2];
const out = process.argv[3];
const list = (name, dflt) => (process.env[name] ?? dflt).split(',').filter(Boolean);
const sizes = list('SIZES', '1366x768').map((s) => s.split('x').map(Number));
const langs = list('LANGS', 'zh,en');
const themes = list('THEMES', 'light,dark');
const parts = list('PARTS', 'screens,dialogs');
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
  const left = await page.$('.modal-veil [data-action="dialog.close"], .modal-veil [data-action$=".cancel"], .modal-veil [data-action="publish.close"], [data-dialog] [data-action="dialog.close"], [data-dialog] [data-action$=".cancel"]');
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

// One dialog: opened by `open`, photographed, closed (Escape, else its own close button) unless
// `keep` leaves it for the next step to answer. A dialog that will not open is reported and the
// round goes on.
async function dialogShot(page, name, tag, open, keep = false) {
  try {
    await open();
    await shot(page, `dlg-${name}-${tag}`);
  } catch (e) {
    console.log(`${tag} ${name}: not shown:`, String(e).split('\n')[0]);
  }
  if (!keep && (await page.$('.modal-veil, [data-dialog]:not([data-dialog="env"])'))) await closeDialog(page);
}

async function context(page, on, item) {
  await page.click(on, { button: 'right' });
  await page.click(`[data-context-item="${item}"]`);
}

async function addWidget(page, tab, type, name) {
  await page.click(`[data-toolbox-tab="${tab}"]`);
  await page.click(`[data-toolbox-type="${type}"]`);
  await page.waitForSelector(`[data-widget-name="${name}"]`);
}

// The dialogs of the launcher and the editor, in a blank project of their own.
async function dialogs(page, w, lang, theme) {
  const tag = `${lang}-${theme}-${w}`;
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.click(`[data-action="lang.${lang}"]`);
  await page.click('[data-tab="env"]');
  await page.click(`[data-action="theme.${theme}"]`);
  await page.click('[data-tab="new"]');
  await dialogShot(page, 'path-chooser', tag, async () => {
    await page.click('[data-action="location.change"]');
    await page.waitForSelector('[data-dialog="path"]');
  });
  await page.click('[data-action="help"]');
  await dialogShot(page, 'diagnostics', tag, async () => {
    await page.click('[data-dialog="help"] [data-action="diagnostics"]');
    await page.waitForSelector('[data-dialog="diagnostics"]');
  });
  if (await page.$('[data-dialog="help"]')) await closeDialog(page);

  const name = `Dialogs${++n}`;
  const dir = join(work, name);
  await page.click('[data-template="blank"]');
  await page.fill('[data-field="project-location"]', work);
  await page.fill('[data-field="project-name"]', name);
  await page.click('[data-action="create"]');
  await page.waitForSelector('[data-form-surface="Form1"]');
  await addWidget(page, 'widgets', 'Label', 'Label1');
  await dialogShot(page, 'rename-widget', tag, () => context(page, '[data-widget-name="Label1"]', 'rename'));
  await dialogShot(page, 'edit-text', tag, () => context(page, '[data-widget-name="Label1"]', 'edit-text'));
  await dialogShot(page, 'form-title', tag, () => context(page, '[data-titlebar]', 'title'));
  await dialogShot(page, 'form-icon', tag, async () => {
    await context(page, '[data-titlebar]', 'icon');
    await page.waitForSelector('[data-dialog="form-icon"]');
  });
  await dialogShot(page, 'form-name', tag, async () => {
    await page.click('[data-action="form.add"]');
    await page.waitForSelector('[data-dialog="form-name"]');
  });
  await addWidget(page, 'widgets', 'MenuList', 'Menu1');
  await dialogShot(page, 'menu-list', tag, async () => {
    await page.click('[data-prop="menu"]');
    const d = '[data-dialog="menu-list"]';
    await page.fill(`${d} [data-field="menu-text"]`, lang === 'zh' ? '文件' : 'File');
    await page.click(`${d} [data-action="menu.addTop"]`);
    await page.fill(`${d} [data-field="menu-text"]`, lang === 'zh' ? '新建' : 'New');
    await page.click(`${d} [data-action="menu.addChild"]`);
  });
  await dialogShot(page, 'widget-vars', tag, async () => {
    await context(page, '[data-widget-name="Menu1"]', 'vars');
    await page.click('[data-dialog="widget-vars"] [data-action="var.add"]');
  });
  await addWidget(page, 'widgets', 'Notebook', 'Notebook1');
  await dialogShot(page, 'notebook-pages', tag, async () => {
    await page.click('[data-prop="pages"]');
    await page.waitForSelector('[data-dialog="notebook-pages"]');
  });
  await addWidget(page, 'widgets', 'PanedWindow', 'Paned1');
  await dialogShot(page, 'pane-form', tag, async () => {
    await page.click('[data-prop="leftForm"]');
    await page.waitForSelector('[data-dialog="pane-form"]');
  });
  await dialogShot(page, 'leave-question', tag, async () => {
    await page.click('[data-action="back"]');
    await page.waitForSelector('[data-dialog="notice"]');
  });
  await page.click('[data-dock-tab="files"]');
  await dialogShot(page, 'files-new-file', tag, () => page.click('[data-action="files.new-file"]'));
  await dialogShot(page, 'files-clean', tag, () => page.click('[data-action="files.clean"]'));
  // Another writer changes the project file, then a save.
  await dialogShot(page, 'disk-changed', tag, async () => {
    const file = join(dir, 'project.kelo.json');
    const doc = JSON.parse(readFileSync(file, 'utf8'));
    doc.forms[0].title = 'Theirs';
    writeFileSync(file, JSON.stringify(doc, null, 2));
    await page.click('[data-action="save"]');
    await page.waitForSelector('[data-dialog="disk-changed"]');
  });
  if (await page.$('[data-dialog="disk-changed"]')) await page.click('[data-action="disk.overwrite"]');
  // A file that must never go into a package stops the packaging dialog.
  writeFileSync(join(dir, 'ai.json'), '{"apiKey": "sk-test"}');
  await dialogShot(page, 'publish-secret', tag, async () => {
    await page.click('[data-action="publish"]');
    await page.waitForSelector('[data-dialog="publish"] [data-secret="ai.json"]');
  });
  // A folder taking no writes cannot be made as root; the same dialog shows for a deleted one.
  await dialogShot(page, 'folder-gone', tag, async () => {
    await addWidget(page, 'widgets', 'Button', 'Button1');
    rmSync(dir, { recursive: true, force: true });
    await page.click('[data-action="save"]');
    await page.waitForSelector('[data-dialog="folder-gone"]');
  }, true);
  await page.click('[data-action="disk.toLauncher"]');
  await page.waitForSelector('[data-screen="launcher"]');
  await page.click('[data-tab="open"]');
  await dialogShot(page, 'recent-menu', tag, async () => {
    await page.click('[data-recent]', { button: 'right' });
    await page.waitForSelector('[data-menu="recent"] [data-action="recent.rename"]');
  }, true);
  await dialogShot(page, 'recent-rename', tag, async () => {
    await page.click('[data-action="recent.rename"]');
    await page.waitForSelector('[data-dialog="notice"]');
  });
}

try {
  for (const [w, h] of sizes) {
    for (const lang of langs) {
      for (const theme of themes) {
        const page = await browser.newPage({ viewport: { width: w, height: h } });
        page.setDefaultTimeout(20_000);
        page.on('pageerror', (e) => console.log('pageerror', String(e)));
        try {
          if (parts.includes('screens')) await session(page, w, lang, theme);
          if (parts.includes('dialogs')) await dialogs(page, w, lang, theme);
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

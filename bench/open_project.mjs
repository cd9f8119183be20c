// Opening a 20-form × 100-widget project from the launcher until its first form is drawn, in
// Chromium against kelo-studio in serve mode (prints figures; never asserts). Run after
// scripts/build.sh:  node bench/open_project.mjs build [runs]
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../frontend/package.json'));
const { chromium } = require('playwright-core');
const build = resolve(process.argv[2] ?? join(here, '../build'));
const runs = Number(process.argv[3] ?? 5);

const TYPES = ['Label', 'Button', 'Entry', 'Text', 'CheckBox', 'ComboBox', 'ListBox', 'Frame', 'ProgressBar', 'TreeView'];
const work = mkdtempSync(join(tmpdir(), 'kelo-open-bench-'));
const project = join(work, 'Big');
execFileSync(join(build, 'kelo'), ['new', project], { stdio: 'ignore' });
for (let f = 0; f < 20; f++) {
  const ops = f === 0 ? [] : [{ cmd: 'form.add', name: `Form${f + 1}` }];
  for (let w = 0; w < 100; w++) {
    ops.push({ cmd: 'widget.add', form: `Form${f + 1}`, type: TYPES[w % TYPES.length], x: 10 + (w % 10) * 85, y: 10 + Math.floor(w / 10) * 55, w: 80, h: 40 });
  }
  execFileSync(join(build, 'kelo'), ['batch', '--json', '-', '--dir', project], { input: JSON.stringify(ops) });
}

const home = mkdtempSync(join(tmpdir(), 'kelo-open-home-'));
const configDir = join(home, 'com.kelo.designer');
execFileSync('mkdir', ['-p', configDir]);
// Backups on open are off so that the figure is the opening itself.
writeFileSync(join(configDir, 'config.json'), JSON.stringify({ recentProjects: [{ name: 'Big', path: project }], backupOnOpen: false }));
const child = spawn(join(build, 'kelo-studio'), ['--serve'], { env: { ...process.env, XDG_CONFIG_HOME: home } });
const url = await new Promise((ok) => createInterface({ input: child.stdout }).once('line', ok));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'] });
const times = [];
let widgets = 0;
try {
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await page.goto(url);
    await page.waitForSelector(`[data-recent="${project}"]`);
    // The clock starts at the page's double-click event: the automation's own way to the click
    // (scrolling, waiting for the tile to be still) is not the editor's opening.
    // The clock stops in the page at the first animation frame after the form's widgets entered
    // the document (not when the automation notices them, which adds its own latency).
    await page.evaluate(() => {
      document.addEventListener('dblclick', (e) => (window.__openedAt = e.timeStamp), { capture: true, once: true });
      window.__drawn = new Promise((done) => {
        const seen = () => document.querySelector('[data-form-surface] [data-widget-id]');
        const mo = new MutationObserver(() => {
          if (!seen()) return;
          mo.disconnect();
          requestAnimationFrame(() => done([performance.now(), document.querySelectorAll('[data-widget-id]').length]));
        });
        mo.observe(document.body, { subtree: true, childList: true });
      });
    });
    await page.dblclick(`[data-recent="${project}"]`);
    const [start, end, forms] = await page.evaluate(() => window.__drawn.then(([at, n]) => [window.__openedAt, at, n]));
    times.push(end - start);
    widgets = forms;
    await page.close();
  }
} finally {
  await browser.close();
  child.kill();
}
times.sort((a, b) => a - b);
console.log(`open 20 forms x 100 widgets to first form drawn (${widgets} widgets drawn): median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms (${runs} runs; goal <= 300 ms)`);

// Typing in the code view on a 5,000-line handler file with completions on, in Chromium against
// kelo-studio in serve mode (prints figures; never asserts). Run after scripts/build.sh:
//   node bench/code_keystroke.mjs build [chars]
// Each key is timed from its keydown (seen first, in the capture phase) to the first animation
// frame after it, plus a task so the frame's paint is done. The text typed is runtime calls with
// widget names, so the completion popup opens and refilters while typing. KELO_BENCH_LINES sets
// the file's length (a short file gives the floor that the long one compares with).
// KELO_BENCH_PROFILE=FILE records a CPU profile of the typing (Chromium's profiler over CDP),
// writes it to FILE (open it in the browser's developer tools) and prints the functions that took
// the most time, inclusive of what they call.
import { execFileSync, spawn } from 'node:child_process';
import { appendFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../frontend/package.json'));
const { chromium } = require('playwright-core');
const build = resolve(process.argv[2] ?? join(here, '../build'));
const chars = Number(process.argv[3] ?? 200);
const LINES = Number(process.env.KELO_BENCH_LINES ?? 5000);

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};
const fmt = (xs) => `p50 ${pct(xs, 50).toFixed(1)} ms, p95 ${pct(xs, 95).toFixed(1)} ms, max ${Math.max(...xs).toFixed(1)} ms`;

// The functions with the most sampled time, each counted once per sample it is on the stack of.
function heaviest(profile, count) {
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const name = (n) => `${n.callFrame.functionName || '(anonymous)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber + 1}`;
  const total = new Map();
  profile.samples.forEach((id, i) => {
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const key = name(nodes.get(at));
      if (seen.has(key)) continue;
      seen.add(key);
      total.set(key, (total.get(key) ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000);
    }
  });
  return [...total]
    .filter(([key]) => !/^\((root|idle|program)\)/.test(key))
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([key, ms]) => `${ms.toFixed(1).padStart(9)} ms  ${key}`)
    .join('\n');
}

// A project with one form of a few widgets and a handler file of LINES lines of functions.
const work = mkdtempSync(join(tmpdir(), 'kelo-keys-bench-'));
const project = join(work, 'Keys');
execFileSync(join(build, 'kelo'), ['new', project], { stdio: 'ignore' });
const ops = ['Label', 'Entry', 'Button', 'ListBox', 'Text'].map((type, i) => ({ cmd: 'widget.add', form: 'Form1', type, x: 10, y: 10 + i * 40, w: 120, h: 30 }));
execFileSync(join(build, 'kelo'), ['batch', '--json', '-', '--dir', project], { input: JSON.stringify(ops) });
let body = '';
for (let n = 0; body.split('\n').length < LINES; n++) {
  body += `\n\ndef handler_${n}(event=None):\n    """Handler ${n}."""\n    value = Fun.get_text("Entry1")\n    if value:\n        Fun.set_text("Label1", value + "${n}")\n    return value\n`;
}
appendFileSync(join(project, 'Form1_cmd.py'), body);

const home = mkdtempSync(join(tmpdir(), 'kelo-keys-home-'));
const configDir = join(home, 'com.kelo.designer');
execFileSync('mkdir', ['-p', configDir]);
writeFileSync(join(configDir, 'config.json'), JSON.stringify({ recentProjects: [{ name: 'Keys', path: project }], backupOnOpen: false }));
const child = spawn(join(build, 'kelo-studio'), ['--serve'], { env: { ...process.env, XDG_CONFIG_HOME: home } });
const url = await new Promise((ok) => createInterface({ input: child.stdout }).once('line', ok));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'] });

try {
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await page.goto(url);
  await page.waitForSelector(`[data-recent="${project}"]`);
  await page.dblclick(`[data-recent="${project}"]`);
  await page.waitForSelector('[data-screen="editor"]');
  await page.click('[data-action="view.code"]');
  await page.click('[data-code-file="Form1_cmd.py"]');
  const editor = '[data-code-editor][data-file="Form1_cmd.py"] .cm-content';
  await page.waitForSelector(editor);
  // Type at the end of the file, below the last handler.
  await page.click(editor);
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Enter');
  // Host calls made while typing, by command: the rules a keystroke needs are in the page already.
  const calls = new Map();
  let typing = false;
  page.on('request', (r) => {
    if (!typing || !r.url().includes('/api/invoke')) return;
    let cmd = '?';
    try {
      cmd = JSON.parse(r.postData() ?? '{}').cmd ?? '?';
    } catch {}
    calls.set(cmd, (calls.get(cmd) ?? 0) + 1);
  });
  await page.evaluate(() => {
    const w = window;
    w.__keys = [];
    document.addEventListener('keydown', () => {
      const t0 = performance.now();
      requestAnimationFrame(() => setTimeout(() => w.__keys.push(performance.now() - t0), 0));
    }, { capture: true });
  });
  const profileFile = process.env.KELO_BENCH_PROFILE;
  const cdp = profileFile ? await page.context().newCDPSession(page) : null;
  if (cdp) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
  }
  const text = '    Fun.set_text("Label1", Fun.get_text("Entry1"))';
  let typed = 0;
  typing = true;
  while (typed < chars) {
    for (const ch of text) {
      if (typed >= chars) break;
      await page.keyboard.type(ch, { delay: 0 });
      await page.waitForTimeout(25);
      typed++;
    }
    // A new line for the next call, the popup closed first so that Enter is no choice.
    await page.keyboard.press('Escape');
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Shift+Home');
    await page.keyboard.press('Delete');
  }
  typing = false;
  await page.waitForTimeout(200);
  const keys = await page.evaluate(() => window.__keys);
  if (cdp) {
    const { profile } = await cdp.send('Profiler.stop');
    writeFileSync(profileFile, JSON.stringify(profile));
    console.log(heaviest(profile, 25));
  }
  console.log(`code view keystroke to paint, ${LINES}-line file, completions on: ${fmt(keys)} (${keys.length} keys; goal p95 <= 16 ms)`);
  const listed = [...calls].map(([cmd, n]) => `${cmd} ${n}`).join(', ');
  console.log(`host calls while typing: ${[...calls.values()].reduce((a, b) => a + b, 0)}${listed ? ` (${listed})` : ''}`);
  await page.close();
} finally {
  await browser.close();
  child.kill();
}

// Typing in the code view on a 5,000-line handler file with completions on, in Chromium against
// kelo-studio in serve mode (prints figures; never asserts). Run after scripts/build.sh:
//   node bench/code_keystroke.mjs build [chars]
// The same typing is then done with completions off and into a plain text area (the floor), so
// that the figures say how much of a key's time is the editor's and ours. Each is typed twice:
// untraced, each key timed from its keydown (seen first, in the capture phase) to a task after
// the next animation frame; and traced, each key from its event time stamp to the presentation
// of the frame holding its change (Chromium's event timing), with the main thread's CPU time in
// that span. The text typed is runtime calls with widget names, so the completion popup opens
// and refilters while typing. KELO_BENCH_LINES sets the file's length.
// KELO_BENCH_PROFILE=FILE records a CPU profile of the completions-on typing (Chromium's
// profiler over CDP), writes it to FILE (open it in the browser's developer tools) and prints
// the functions that took the most time, inclusive of what they call. KELO_BENCH_TRACE=PREFIX
// writes each trace to PREFIX.<target>.json.
import { execFileSync, spawn } from 'node:child_process';
import { appendFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { heaviest } from './profile.mjs';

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

// The trace categories for the key-to-presentation figure: Chromium's own event timing (from the
// key's hardware time stamp to the presentation of the frame that holds its effects) and the
// renderer's main-thread tasks.
const TRACE_CATEGORIES = ['devtools.timeline', 'toplevel', '__metadata'];

// Per key (one interaction: its keydown, keypress, input and keyup events) from the trace: the
// time from the key to the frame that presented its change, and the renderer main thread's CPU
// time in that span (the work the page did for it, ours and the engine's).
function traceFigures(trace) {
  const events = trace.traceEvents ?? trace;
  const mainThreads = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const spans = new Map();
  for (const e of events) {
    if (e.name !== 'EventTiming' || e.ph !== 'b') continue;
    const d = e.args?.data ?? {};
    if (!d.interactionId || !/^key/.test(d.type ?? '')) continue;
    // The trace's clock: the event's own stamp shifted as the trace event's (which is stamped at
    // the key's time) is.
    const from = e.ts / 1000;
    const to = from + d.duration;
    const span = spans.get(d.interactionId) ?? { from, to, pid: e.pid };
    span.from = Math.min(span.from, from);
    span.to = Math.max(span.to, to);
    spans.set(d.interactionId, span);
  }
  const tasks = events.filter((e) => e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && mainThreads.has(`${e.pid}:${e.tid}`));
  const presented = [];
  const busy = [];
  for (const span of spans.values()) {
    presented.push(span.to - span.from);
    let sum = 0;
    for (const t of tasks) {
      if (t.pid !== span.pid) continue;
      const from = Math.max(t.ts / 1000, span.from);
      const to = Math.min((t.ts + (t.dur ?? 0)) / 1000, span.to);
      // The thread's CPU time in the span (the part of the task inside it): on a loaded machine
      // the wall time also holds the time the thread waited for a core.
      if (to > from) sum += ((to - from) / Math.max(t.dur / 1000, 1e-3)) * ((t.tdur ?? t.dur) / 1000);
    }
    busy.push(sum);
  }
  return { trace: presented, busy };
}

// Types the benchmark's text into `target` (focused already), timing each key from its keydown
// (seen first, in the capture phase) to a task after the next animation frame, with a trace of
// the same keys.
async function typeAndTime(page, browser, target, started = () => {}) {
  started();
  const raf = await typeText(page);
  await browser.startTracing(page, { categories: TRACE_CATEGORIES });
  await typeText(page);
  const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
  if (process.env.KELO_BENCH_TRACE) writeFileSync(`${process.env.KELO_BENCH_TRACE}.${target.replace(/\W+/g, '_')}.json`, JSON.stringify(trace));
  return { raf, ...traceFigures(trace) };
}

async function typeText(page) {
  await page.evaluate(() => {
    const w = window;
    w.__keys = [];
    if (w.__keysListening) return;
    w.__keysListening = true;
    document.addEventListener('keydown', () => {
      const t0 = performance.now();
      requestAnimationFrame(() => setTimeout(() => w.__keys.push(performance.now() - t0), 0));
    }, { capture: true });
  });
  const text = '    Fun.set_text("Label1", Fun.get_text("Entry1"))';
  let typed = 0;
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
  await page.waitForTimeout(200);
  return page.evaluate(() => window.__keys);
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
  const profileFile = process.env.KELO_BENCH_PROFILE;
  const cdp = profileFile ? await page.context().newCDPSession(page) : null;
  if (cdp) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
  }
  const on = await typeAndTime(page, browser, editor, () => (typing = true));
  typing = false;
  if (cdp) {
    const { profile } = await cdp.send('Profiler.stop');
    writeFileSync(profileFile, JSON.stringify(profile));
    console.log(heaviest(profile, 25));
  }
  const listed = [...calls].map(([cmd, n]) => `${cmd} ${n}`).join(', ');

  // The floor: the same typing into the same editor without completions (its state made again
  // from its own extensions less the completion extension), then into a plain text area laid
  // over the page.
  await page.evaluate(() => {
    const content = document.querySelector('[data-code-editor] .cm-content');
    const view = content?.cmTile?.root?.view ?? content?.cmView?.rootView?.view;
    if (!view) throw new Error('the editor view is not reachable from its DOM');
    const isCompletion = (e) => Array.isArray(e) && e.some((x) => x && x.value && typeof x.value === 'object' && 'override' in x.value && 'maxRenderedOptions' in x.value);
    const base = view.state.config.base;
    if (!Array.isArray(base) || base.filter(isCompletion).length !== 1) throw new Error('the completion extension was not found');
    const State = view.state.constructor;
    view.setState(State.create({ doc: view.state.doc, selection: view.state.selection, extensions: base.filter((e) => !isCompletion(e)) }));
    view.focus();
  });
  const off = await typeAndTime(page, browser, editor);
  await page.evaluate(() => {
    const area = document.createElement('textarea');
    area.id = 'bench-floor';
    area.style.cssText = 'position:fixed;left:200px;top:100px;width:800px;height:500px;z-index:9999;font:14px monospace';
    document.body.append(area);
  });
  await page.click('#bench-floor');
  const plain = await typeAndTime(page, browser, '#bench-floor');

  const rows = [
    ['code view, completions on', on],
    ['code view, completions off', off],
    ['plain text area (floor)', plain],
  ];
  console.log(`keystroke to paint, ${LINES}-line file (${chars} characters; goal p95 <= 16 ms for completions on):`);
  for (const [name, r] of rows) {
    console.log(`  ${name.padEnd(28)} rAF+task: ${fmt(r.raf)} | trace key->presented: ${r.trace.length ? fmt(r.trace) : 'none'} | main thread CPU per key: ${r.busy.length ? fmt(r.busy) : 'none'} (${r.raf.length} keys)`);
  }
  console.log(`host calls while typing: ${[...calls.values()].reduce((a, b) => a + b, 0)}${listed ? ` (${listed})` : ''}`);
  await page.close();
} finally {
  await browser.close();
  child.kill();
}

// Opening a 20-form × 100-widget project from the launcher until its first form is drawn, in
// Chromium against kelo-studio in serve mode (prints figures; never asserts). Run after
// scripts/build.sh:  node bench/open_project.mjs build [runs]
// KELO_BENCH_PROJECT=DIR keeps the project in DIR and uses it again on the next run (making it
// takes longer than the benchmark). KELO_BENCH_PROFILE=FILE records a CPU profile of each opening
// (Chromium's profiler over CDP), writes the last to FILE and prints the heaviest functions.
// Besides the times it prints the page's JS heap once the form is drawn, and how long the opening
// veil stood on screen (frames in which it was painted).
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, writeFileSync } from 'node:fs';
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
const runs = Number(process.argv[3] ?? 5);

const TYPES = ['Label', 'Button', 'Entry', 'Text', 'CheckBox', 'ComboBox', 'ListBox', 'Frame', 'ProgressBar', 'TreeView'];
const kept = process.env.KELO_BENCH_PROJECT;
const project = kept ? resolve(kept) : join(mkdtempSync(join(tmpdir(), 'kelo-open-bench-')), 'Big');
if (!kept || !existsSync(join(project, 'project.kelo.json'))) {
  execFileSync(join(build, 'kelo'), ['new', project], { stdio: 'ignore' });
  for (let f = 0; f < 20; f++) {
    const ops = f === 0 ? [] : [{ cmd: 'form.add', name: `Form${f + 1}` }];
    for (let w = 0; w < 100; w++) {
      ops.push({ cmd: 'widget.add', form: `Form${f + 1}`, type: TYPES[w % TYPES.length], x: 10 + (w % 10) * 85, y: 10 + Math.floor(w / 10) * 55, w: 80, h: 40 });
    }
    execFileSync(join(build, 'kelo'), ['batch', '--json', '-', '--dir', project], { input: JSON.stringify(ops) });
  }
}
const profileFile = process.env.KELO_BENCH_PROFILE;

const home = mkdtempSync(join(tmpdir(), 'kelo-open-home-'));
const configDir = join(home, 'com.kelo.designer');
execFileSync('mkdir', ['-p', configDir]);
// Backups on open are off so that the figure is the opening itself.
writeFileSync(join(configDir, 'config.json'), JSON.stringify({ recentProjects: [{ name: 'Big', path: project }], backupOnOpen: false }));
const child = spawn(join(build, 'kelo-studio'), ['--serve'], { env: { ...process.env, XDG_CONFIG_HOME: home } });
const url = await new Promise((ok) => createInterface({ input: child.stdout }).once('line', ok));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'] });
const times = [];
const paints = [];
const work = { ScriptDuration: [], LayoutDuration: [], RecalcStyleDuration: [], TaskDuration: [] };
const heaps = [];
const veilFrames = [];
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
      // Frames that painted the opening veil: it stood on the page from the frame's start until
      // after its paint (a task posted from the frame runs after the paint).
      window.__veil = 0;
      const veil = () => document.querySelector('[data-screen="opening"]');
      const watch = () => {
        if (veil()) {
          const after = new MessageChannel();
          after.port1.onmessage = () => veil() && window.__veil++;
          after.port2.postMessage(null);
        }
        if (!document.querySelector('[data-screen="editor"]')) requestAnimationFrame(watch);
      };
      document.addEventListener('dblclick', () => requestAnimationFrame(watch), { capture: true, once: true });
      window.__drawn = new Promise((done) => {
        const seen = () => document.querySelector('[data-form-surface] [data-widget-id]');
        const mo = new MutationObserver(() => {
          if (!seen()) return;
          mo.disconnect();
          // Also the end of that frame's paint (a task posted from the frame runs after it): what
          // the frame still had to lay out and paint is part of the opening too.
          requestAnimationFrame(() => {
            const frame = performance.now();
            const after = new MessageChannel();
            after.port1.onmessage = () => done([frame, document.querySelectorAll('[data-widget-id]').length, performance.now()]);
            after.port2.postMessage(null);
          });
        });
        mo.observe(document.body, { subtree: true, childList: true });
      });
    });
    // Where the main thread's time went during the opening (Chromium's own counters).
    const perf = await page.context().newCDPSession(page);
    await perf.send('Performance.enable');
    const counters = async () => Object.fromEntries((await perf.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const before = await counters();
    const cdp = profileFile ? await page.context().newCDPSession(page) : null;
    if (cdp) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
      await cdp.send('Profiler.start');
    }
    await page.dblclick(`[data-recent="${project}"]`);
    const [start, end, forms, veil, painted] = await page.evaluate(() => window.__drawn.then(([at, n, p]) => [window.__openedAt, at, n, window.__veil, p]));
    const after = await counters();
    for (const key of Object.keys(work)) work[key].push((after[key] - before[key]) * 1000);
    times.push(end - start);
    paints.push(painted - start);
    veilFrames.push(veil);
    widgets = forms;
    if (cdp) {
      const { profile } = await cdp.send('Profiler.stop');
      writeFileSync(profileFile, JSON.stringify(profile));
      if (i === runs - 1) console.log(heaviest(profile, 30));
    }
    const heap = await page.context().newCDPSession(page);
    await heap.send('HeapProfiler.collectGarbage');
    heaps.push((await heap.send('Runtime.getHeapUsage')).usedSize);
    await page.close();
  }
} finally {
  await browser.close();
  child.kill();
}
times.sort((a, b) => a - b);
paints.sort((a, b) => a - b);
console.log(`open 20 forms x 100 widgets to first form drawn (${widgets} widgets drawn): median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms (${runs} runs; goal <= 300 ms)`);
console.log(`  the same until that frame was painted: median ${paints[Math.floor(paints.length / 2)].toFixed(0)} ms, min ${paints[0].toFixed(0)} ms, max ${paints.at(-1).toFixed(0)} ms`);
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(`  main thread (medians): tasks ${median(work.TaskDuration).toFixed(0)} ms, script ${median(work.ScriptDuration).toFixed(0)} ms, layout ${median(work.LayoutDuration).toFixed(0)} ms, style ${median(work.RecalcStyleDuration).toFixed(0)} ms`);
heaps.sort((a, b) => a - b);
console.log(`JS heap with the form drawn (after a collection): median ${(heaps[Math.floor(heaps.length / 2)] / 1048576).toFixed(1)} MiB; opening veil painted in ${veilFrames.join(', ')} frame(s)`);

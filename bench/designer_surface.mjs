// The design surface under load, in Chromium against kelo-studio in serve mode (prints figures;
// never asserts). Run after scripts/build.sh:  node bench/designer_surface.mjs build [moves]
//  1. Dragging one widget on a form of 500 widgets: frame times while the pointer moves, from the
//     page's animation frames (every frame the drag keeps busy counts), and input to next frame.
//  2. A property edit on a 2,000-widget project (20 forms x 100): from the input event in the
//     property panel to the frame that paints the new text on the surface, by performance marks.
//  3. Undo and redo (Ctrl+Z / Ctrl+Y) on that project: from the key press to the frame that
//     paints the widget's text as the step left it.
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
const flags = process.argv.slice(2).filter((a) => a.startsWith('--'));
const [buildArg, movesArg] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const build = resolve(buildArg ?? join(here, '../build'));
const moves = Number(movesArg ?? 240);
const tracing = flags.includes('--trace');
const TYPES = ['Label', 'Button', 'Entry', 'Text', 'CheckBox', 'ComboBox', 'ListBox', 'Frame', 'ProgressBar', 'TreeView'];

function makeProject(name, forms, perForm, cols, size) {
  const work = mkdtempSync(join(tmpdir(), 'kelo-surface-bench-'));
  const project = join(work, name);
  execFileSync(join(build, 'kelo'), ['new', project], { stdio: 'ignore' });
  for (let f = 0; f < forms; f++) {
    const ops = f === 0 ? [{ cmd: 'form.set', form: 'Form1', width: size.w, height: size.h }] : [{ cmd: 'form.add', name: `Form${f + 1}`, width: size.w, height: size.h }];
    for (let w = 0; w < perForm; w++) {
      const type = TYPES[w % TYPES.length] === 'Frame' ? 'Label' : TYPES[w % TYPES.length];
      ops.push({ cmd: 'widget.add', form: `Form${f + 1}`, type, x: 4 + (w % cols) * 44, y: 4 + Math.floor(w / cols) * 26, w: 40, h: 22 });
    }
    execFileSync(join(build, 'kelo'), ['batch', '--json', '-', '--dir', project], { input: JSON.stringify(ops), maxBuffer: 1 << 28 });
  }
  return project;
}

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};
const fmt = (xs) => xs.length === 0 ? 'no samples' : `p50 ${pct(xs, 50).toFixed(1)} ms, p95 ${pct(xs, 95).toFixed(1)} ms, max ${Math.max(...xs).toFixed(1)} ms`;

const TRACE_CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame', 'blink.user_timing'];

// Figures from a Chromium trace: intervals between frames drawn, the renderer main thread's
// tasks, and the main thread's self time per event name (what the drag spends its frames on).
function reportTrace({ traceEvents: events }) {
  const names = new Map(events.filter((e) => e.ph === 'M' && e.name === 'thread_name').map((e) => [`${e.pid}:${e.tid}`, e.args.name]));
  const main = events.filter((e) => names.get(`${e.pid}:${e.tid}`) === 'CrRendererMain');
  const draws = events.filter((e) => e.name === 'DrawFrame').map((e) => e.ts / 1000).sort((a, b) => a - b);
  const gaps = draws.slice(1).map((t, i) => t - draws[i]);
  // The automation sends one pointer move at a time, so frames are drawn at its pace: these
  // intervals show the input's pace, the tasks below what each frame cost the page.
  console.log(`  trace: interval between frames drawn ${fmt(gaps)} (${draws.length} frames, paced by the automation's moves)`);
  const tasks = main.filter((e) => e.ph === 'X' && e.name === 'RunTask' && typeof e.dur === 'number');
  console.log(`  trace: main-thread tasks ${fmt(tasks.map((e) => e.dur / 1000))} (${tasks.length} tasks)`);
  // Self time: an event's duration less its complete children on the same thread.
  const spans = main.filter((e) => e.ph === 'X' && typeof e.dur === 'number').sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const self = new Map();
  const stack = [];
  for (const e of spans) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    const parent = stack.at(-1);
    if (parent) self.set(parent.name, (self.get(parent.name) ?? 0) - e.dur);
    self.set(e.name, (self.get(e.name) ?? 0) + e.dur);
    stack.push(e);
  }
  const top = [...self].filter(([n]) => n !== 'RunTask' && n !== 'ThreadControllerImpl::RunTask').sort((a, b) => b[1] - a[1]).slice(0, 8);
  console.log(`  trace: main-thread self time by event: ${top.map(([n, us]) => `${n} ${(us / 1000).toFixed(0)} ms`).join(', ')}`);
  const each = top.slice(0, 4).map(([n]) => {
    const d = spans.filter((e) => e.name === n).map((e) => e.dur / 1000);
    return `${n} ${d.length}× p50 ${pct(d, 50).toFixed(1)} ms`;
  });
  console.log(`  trace: counts: ${each.join(', ')}`);
}

const dragProject = makeProject('Drag500', 1, 500, 25, { w: 1120, h: 520 });
const editProject = makeProject('Edit2000', 20, 100, 20, { w: 900, h: 280 });

const home = mkdtempSync(join(tmpdir(), 'kelo-surface-home-'));
const configDir = join(home, 'com.kelo.designer');
execFileSync('mkdir', ['-p', configDir]);
writeFileSync(join(configDir, 'config.json'), JSON.stringify({
  recentProjects: [{ name: 'Drag500', path: dragProject }, { name: 'Edit2000', path: editProject }], backupOnOpen: false,
}));
const child = spawn(join(build, 'kelo-studio'), ['--serve'], { env: { ...process.env, XDG_CONFIG_HOME: home } });
const url = await new Promise((ok) => createInterface({ input: child.stdout }).once('line', ok));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'] });

async function open(project) {
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await page.goto(url);
  await page.waitForSelector(`[data-recent="${project}"]`);
  await page.dblclick(`[data-recent="${project}"]`);
  await page.waitForSelector('[data-form-surface] [data-widget-id]');
  return page;
}

try {
  // ---- 1. drag
  {
    const page = await open(dragProject);
    const el = page.locator('[data-widget-name="Button2"]');
    const box = await el.boundingBox();
    await page.evaluate(() => {
      const w = window;
      w.__frames = [];
      w.__inputs = [];
      w.__run = true;
      let last = performance.now();
      const loop = (t) => {
        w.__frames.push(t - last);
        last = t;
        if (w.__run) requestAnimationFrame(loop);
      };
      requestAnimationFrame(loop);
      window.addEventListener('pointermove', () => {
        const t0 = performance.now();
        requestAnimationFrame(() => setTimeout(() => w.__inputs.push(performance.now() - t0), 0));
      }, { capture: true });
    });
    const x0 = box.x + 10;
    const y0 = box.y + 10;
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    // The press selects the widget (a store operation): let its redraw land before measuring.
    await page.waitForSelector('[data-widget-name="Button2"][aria-selected="true"]');
    await page.evaluate(() => {
      window.__frames.length = 0;
      window.__inputs.length = 0;
    });
    if (tracing) await browser.startTracing(page, { categories: TRACE_CATEGORIES });
    for (let i = 1; i <= moves; i++) {
      const a = (i / moves) * Math.PI * 4;
      await page.mouse.move(x0 + 200 + Math.cos(a) * 150, y0 + 150 + Math.sin(a) * 100);
    }
    const { frames, inputs } = await page.evaluate(() => {
      window.__run = false;
      return { frames: window.__frames.slice(1), inputs: window.__inputs };
    });
    const trace = tracing ? JSON.parse((await browser.stopTracing()).toString('utf8')) : null;
    await page.mouse.up();
    await page.waitForSelector('[data-message="dirty"]');
    console.log(`drag one widget on a 500-widget form: frame time ${fmt(frames)} (${frames.length} frames; goal p95 <= 16.7 ms)`);
    console.log(`  pointer move to next frame: ${fmt(inputs)} (${inputs.length} moves)`);
    if (trace) reportTrace(trace);
    await page.close();
  }
  // ---- 2. property edit
  {
    const page = await open(editProject);
    await page.click('[data-tree-widget="Button2"]');
    await page.waitForSelector('[data-prop="text"]');
    const times = [];
    for (let i = 0; i < 20; i++) {
      const field = page.locator('[data-prop="text"]');
      await field.focus();
      await page.evaluate(() => {
        const target = document.querySelector('[data-widget-name="Button2"]');
        const field = document.querySelector('[data-prop="text"]');
        window.__edit = new Promise((done) => {
          field.addEventListener('input', () => performance.mark('edit'), { capture: true, once: true });
          const seen = field.value;
          const mo = new MutationObserver(() => {
            if (!target.isConnected || !target.textContent.includes(`${seen}x`)) return;
            mo.disconnect();
            requestAnimationFrame(() => setTimeout(() => {
              performance.mark('paint');
              done(performance.measure('edit-to-paint', 'edit', 'paint').duration);
            }, 0));
          });
          mo.observe(document.querySelector('[data-form-surface]'), { subtree: true, childList: true, characterData: true });
        });
      });
      await page.keyboard.press('End');
      await page.keyboard.type('x');
      times.push(await page.evaluate(() => window.__edit));
    }
    console.log(`property edit on a 2,000-widget project, edit to paint: ${fmt(times)} (${times.length} edits; goal <= 50 ms)`);

    // ---- 3. undo and redo of those edits, the keys pressed on the design view
    const box = await page.locator('[data-form-surface]').boundingBox();
    await page.mouse.click(box.x + box.width - 6, box.y + box.height - 6);
    // Undo and redo alternate, so that there is always a step to take (the typed edits may have
    // merged into one); a step that paints nothing within 5 s is left out of the figures.
    const steps = { undo: [], redo: [] };
    for (let i = 0; i < 16; i++) {
      const [kind, key] = i % 2 === 0 ? ['undo', 'Control+z'] : ['redo', 'Control+y'];
      await page.evaluate(() => {
        const before = document.querySelector('[data-widget-name="Button2"]').textContent;
        window.__step = new Promise((done) => {
          window.addEventListener('keydown', () => performance.mark('key'), { capture: true, once: true });
          const mo = new MutationObserver(() => {
            const now = document.querySelector('[data-widget-name="Button2"]');
            if (!now || now.textContent === before) return;
            mo.disconnect();
            requestAnimationFrame(() => setTimeout(() => {
              performance.mark('painted');
              done(performance.measure('key-to-paint', 'key', 'painted').duration);
            }, 0));
          });
          mo.observe(document.querySelector('[data-form-surface]'), { subtree: true, childList: true, characterData: true });
          setTimeout(() => {
            mo.disconnect();
            done(null);
          }, 5000);
        });
      });
      await page.keyboard.press(key);
      const took = await page.evaluate(() => window.__step);
      if (took !== null) steps[kind].push(took);
    }
    console.log(`undo on a 2,000-widget project, key to paint: ${fmt(steps.undo)} (${steps.undo.length} steps)`);
    console.log(`redo on a 2,000-widget project, key to paint: ${fmt(steps.redo)} (${steps.redo.length} steps)`);
    await page.close();
  }
} finally {
  await browser.close();
  child.kill();
}

// Toolbox drops in the desktop window, with real X input: the widget lands under the pointer
// where the mouse was released, also when the last move was the one that entered the form (the
// web view answers that position with the dragenter's verdict alone) and when the mouse is
// released right after the last move, as a quick hand does.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { tempDir } from '../browser/studio';
import { startXvfb, type XServer } from '../browser/xserver';
import { startWindowStudio, type WindowStudio } from '../loop/window_driver';

let xserver: XServer;
let studio: WindowStudio;
let win = '';
const sleep = (ms: number) => new Promise((ok) => setTimeout(ok, ms));
const xdotool = (args: string[]) =>
  execFileSync('xdotool', args, { encoding: 'utf8', timeout: 30_000, env: { ...process.env, DISPLAY: xserver.display } });

beforeAll(async () => {
  xserver = await startXvfb('1920x1080x24');
  studio = await startWindowStudio(tempDir('kelo-wdrop-home-'), xserver.display);
  win = xdotool(['search', '--onlyvisible', '--pid', String(studio.process.pid)]).split('\n')[0]!.trim();
  const d = studio.driver;
  await d.waitFor('body[data-ready="true"]', 60_000);
  await d.click('[data-tab="new"]');
  await d.click('[data-template="blank"]');
  await d.waitUntil((s) => ((document.querySelector(s) as HTMLInputElement | null)?.value ?? '') !== '', '[data-field="project-name"]');
  await d.fill('[data-field="project-location"]', tempDir('kelo-wdrop-'));
  await d.click('[data-action="create"]');
  await d.waitFor('[data-form-surface="Form1"]', 30_000);
}, 120_000);

afterAll(async () => {
  await studio?.stop();
  await xserver?.stop();
});

interface Rect { x: number; y: number; w: number; h: number }
const rectOf = (selector: string) =>
  studio.driver.evaluate((s) => {
    const r = document.querySelector(s)!.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  }, selector);

/** The surface's rectangle and zoom once they have stopped changing. */
async function settledSurface(): Promise<{ box: Rect; zoom: number }> {
  const read = () =>
    studio.driver.evaluate((s) => {
      const el = document.querySelector(s) as HTMLElement;
      const r = el.getBoundingClientRect();
      return { box: { x: r.x, y: r.y, w: r.width, h: r.height }, zoom: r.width / el.offsetWidth };
    }, '[data-form-surface="Form1"]');
  let last = await read();
  for (let i = 0; i < 30; i++) {
    await sleep(150);
    const now = await read();
    if (JSON.stringify(now) === JSON.stringify(last)) return now;
    last = now;
  }
  return last;
}

describe('a toolbox entry dropped in the window', () => {
  it.each([
    // the way in (from a rest beside the form, or in steps over it), and the rest before release
    { name: 'last move enters the form, released after a rest', enterLast: true, restMs: 500, x: 60, y: 40 },
    { name: 'in steps, released straight after the last move', enterLast: false, restMs: 40, x: 200, y: 120 },
  ])('$name: lands under the pointer', async ({ enterLast, restMs, x, y }) => {
    const d = studio.driver;
    const before = await d.evaluate(() => document.querySelectorAll('[data-widget-id]').length, null);
    const from = await rectOf('[data-toolbox-type="Label"]');
    const { box, zoom } = await settledSurface();
    const [fx, fy] = [from.x + from.w / 2, from.y + from.h / 2];
    const [tx, ty] = [box.x + x * zoom, box.y + y * zoom];
    const at = (px: number, py: number) => ['mousemove', '--window', win, String(Math.round(px)), String(Math.round(py))];
    const steps = [...at(fx, fy), 'mousedown', '1', 'sleep', '0.1'];
    for (let i = 1; i <= 4; i++) steps.push(...at(fx + 3 * i, fy + 2 * i), 'sleep', '0.05');
    steps.push('sleep', '0.5');
    if (enterLast) {
      // Over the canvas just left of the form, a rest there, then one move onto the form.
      for (let i = 1; i <= 6; i++) steps.push(...at(fx + ((box.x - 24 - fx) * i) / 6, fy + ((ty - fy) * i) / 6), 'sleep', '0.1');
      steps.push('sleep', '0.5', ...at(tx, ty));
    } else {
      for (let i = 1; i <= 12; i++) steps.push(...at(fx + ((tx - fx) * i) / 12, fy + ((ty - fy) * i) / 12), 'sleep', '0.03');
    }
    steps.push('sleep', String(restMs / 1000), 'mouseup', '1');
    xdotool(steps);
    await d.waitUntil((n) => document.querySelectorAll('[data-widget-id]').length > n, before, 10_000);
    // The new widget is centred on the drop point (snapped to the grid): the point lies on it
    // (to within rounding of the zoomed rectangles).
    const off = await d.evaluate(([px, py]) => {
      const surface = document.querySelector('[data-form-surface="Form1"]') as HTMLElement;
      const s = surface.getBoundingClientRect();
      const z = s.width / surface.offsetWidth;
      const all = [...document.querySelectorAll('[data-widget-id]')];
      const r = all[all.length - 1]!.getBoundingClientRect();
      const [left, top] = [(r.left - s.left) / z, (r.top - s.top) / z];
      return Math.max(left - px, px - (left + r.width / z), top - py, py - (top + r.height / z), 0);
    }, [x, y] as const);
    expect(off).toBeLessThan(1);
  }, 60_000);
});

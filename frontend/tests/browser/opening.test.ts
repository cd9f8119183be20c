// Opening a project from the launcher as the learner sees it: the launcher never loads the code
// view's chunk, the opening veil is really painted before the editor is built, and the code
// view's chunk arrives in idle time so that the first switch to code finds it there.
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, settingsHome, startStudio, STUDIO, tempDir } from './studio';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const CODE_CHUNK = /\/chunks\/code_view-[^/]+\.js$/;

describe('opening a project', () => {
  it('paints the veil, draws the form, then loads the code view ahead of the switch', async () => {
    const work = tempDir('kelo-opening-');
    const dir = join(work, 'Greeter');
    execFileSync(join(dirname(STUDIO), 'kelo'), ['new', dir, '--template', 'login'], { stdio: 'ignore' });
    const home = settingsHome('kelo-opening-home-', '/usr/bin/python3', { recentProjects: [{ name: 'Greeter', path: dir }], backupOnOpen: false });
    const studio = await startStudio(home);
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const chunks: { url: string; at: number }[] = [];
    page.on('requestfinished', (r) => chunks.push({ url: r.url(), at: Date.now() }));
    try {
      await page.goto(studio.url);
      await page.waitForSelector(`[data-recent="${dir}"]`);
      expect(chunks.filter((c) => CODE_CHUNK.test(c.url))).toEqual([]);

      // Frames whose paint showed the veil: it stood from the frame's start until after its
      // paint (a task posted from the frame runs after the paint).
      await page.evaluate(() => {
        const w = window as unknown as { veilFrames: number; drawn: boolean };
        w.veilFrames = 0;
        const veil = () => document.querySelector('[data-screen="opening"]');
        const watch = () => {
          if (veil()) {
            const after = new MessageChannel();
            after.port1.onmessage = () => veil() && w.veilFrames++;
            after.port2.postMessage(null);
          }
          if (document.querySelector('[data-widget-name="Button1"]')) w.drawn = true;
          else requestAnimationFrame(watch);
        };
        requestAnimationFrame(watch);
      });
      await page.dblclick(`[data-recent="${dir}"]`);
      await page.waitForSelector('[data-form-surface="Form1"] [data-widget-name="Button1"]');
      await page.waitForFunction(() => (window as unknown as { drawn?: boolean }).drawn === true);
      expect(await page.evaluate(() => (window as unknown as { veilFrames: number }).veilFrames)).toBeGreaterThanOrEqual(1);

      // The code view's chunk comes while the learner is still looking at the form.
      await expect.poll(() => chunks.some((c) => CODE_CHUNK.test(c.url)), { timeout: 10_000 }).toBe(true);
      const clicked = Date.now();
      await page.click('[data-action="view.code"]');
      await page.waitForSelector('[data-code-editor][data-file="Greeter_cmd.py"]');
      expect(await page.textContent('[data-code-editor]')).toContain('def Button1_click');
      expect(chunks.filter((c) => CODE_CHUNK.test(c.url) && c.at >= clicked)).toEqual([]);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  });

  // Every file of the bundle is served with its type and the page's policy; a chunk name that is
  // not part of this build is refused rather than answered with something else.
  it('serves every chunk the page can ask for', async () => {
    const studio = await startStudio(settingsHome('kelo-chunks-home-'));
    try {
      const app = await fetch(`${studio.origin}/app.js`);
      expect(app.headers.get('content-type')).toMatch(/javascript/);
      const text = await app.text();
      const named = new Set<string>();
      const pending = [...text.matchAll(/"\.\/(chunks\/[\w.-]+\.js)"/g)].map((m) => m[1]);
      while (pending.length > 0) {
        const rel = pending.pop()!;
        if (named.has(rel)) continue;
        named.add(rel);
        const res = await fetch(`${studio.origin}/${rel}`);
        expect(res.status, rel).toBe(200);
        expect(res.headers.get('content-type')).toMatch(/javascript/);
        expect(res.headers.get('content-security-policy')).toContain("script-src 'self'");
        for (const m of (await res.text()).matchAll(/"\.\/([\w.-]+\.js)"/g)) pending.push(`chunks/${m[1]}`);
      }
      expect([...named].some((rel) => /^chunks\/code_view-/.test(rel))).toBe(true);
      expect((await fetch(`${studio.origin}/chunks/code_view-NOTBUILT.js`)).status).toBe(404);
    } finally {
      await studio.stop();
    }
  });
});

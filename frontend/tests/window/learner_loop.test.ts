// The learner's whole first session (tests/loop/learner_loop.ts) in the desktop window, in
// Chinese and in English, on a private X display where the programs it runs show too.
// Also the test channel's guard: it opens only where the test asked, in a folder of its own.
import { spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { STUDIO, tempDir } from '../browser/studio';
import { startXvfb, type XServer } from '../browser/xserver';
import { LOOP_CASES, learnerLoop } from '../loop/learner_loop';
import { startWindowStudio, type WindowStudio } from '../loop/window_driver';

// A private display the size of a common laptop screen or larger, whatever display the run has.
let xserver: XServer;
beforeAll(async () => {
  xserver = await startXvfb('1920x1080x24');
});
afterAll(async () => {
  await xserver?.stop();
});

let studio: WindowStudio | undefined;
afterEach(async () => {
  await studio?.stop();
  studio = undefined;
});

describe('the learner loop in the window', () => {
  it.each(LOOP_CASES)('$lang: design, code, run, debug, undo and reopen', async (c) => {
    studio = await startWindowStudio(tempDir('kelo-wloop-home-'), xserver.display);
    try {
      await learnerLoop(studio.driver, c, {
        work: tempDir('kelo-wloop-'),
        display: xserver.display,
        shots: process.env.KELO_SHOTS,
        label: 'window',
      });
    } catch (e) {
      // What the window showed when the step failed, and the page's messages.
      const shot = join(process.env.KELO_SHOTS ?? tempDir('kelo-wloop-fail-'), `loop-window-failed-${c.lang}.png`);
      await studio.driver.screenshot(shot).catch(() => undefined);
      const messages = await studio.driver.evaluate(() => [...document.querySelectorAll('[data-message]')].map((m) => m.textContent).join(' | '), null).catch(() => '');
      throw new Error(`${String(e)}\nscreenshot: ${shot}\nmessages: ${messages}\nstudio: ${studio.stderr().slice(-2000)}`, { cause: e });
    }
  }, 400_000);
});

describe('the test channel', () => {
  // A channel in a folder that others can enter (or replace) would hand the page, and with it
  // the file and process commands, to another user: the studio must refuse it and start anyway.
  it('is refused in a folder open to others, and the window still starts', async () => {
    const open = join(tempDir('kelo-channel-open-'), 'shared');
    mkdirSync(open);
    chmodSync(open, 0o777);
    const socketPath = join(open, 'page.sock');
    const child = spawn(STUDIO, [], {
      env: { ...process.env, DISPLAY: xserver.display, XDG_CONFIG_HOME: tempDir('kelo-channel-home-'), KELO_TEST_CHANNEL: socketPath, KELO_REPORT_READY: '1' },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let err = '';
    child.stdout.on('data', (b: Buffer) => (out += b.toString()));
    child.stderr.on('data', (b: Buffer) => (err += b.toString()));
    try {
      for (let i = 0; i < 300 && !out.includes('UI ready'); i++) await new Promise((ok) => setTimeout(ok, 100));
      expect(out).toContain('UI ready');
      expect(err).toContain(`test channel refused (${socketPath})`);
      expect(existsSync(socketPath)).toBe(false);
    } finally {
      child.kill('SIGTERM');
    }
  });
});

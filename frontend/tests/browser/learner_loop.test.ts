// The learner's whole first session (tests/loop/learner_loop.ts) in Chromium against the studio
// in serve mode, in Chinese and in English; the programs it runs show on a private X display.
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, it } from 'vitest';
import { playwrightDriver } from '../loop/driver';
import { LOOP_CASES, learnerLoop } from '../loop/learner_loop';
import { launchBrowser, startStudio, tempDir } from './studio';
import { startXvfb, type XServer } from './xserver';

let browser: Browser;
let xserver: XServer;
beforeAll(async () => {
  browser = await launchBrowser();
  xserver = await startXvfb();
});
afterAll(async () => {
  await browser?.close();
  await xserver?.stop();
});

describe('the learner loop in the browser', () => {
  it.each(LOOP_CASES)('$lang: design, code, run, debug, undo and reopen', async (c) => {
    const studio = await startStudio(tempDir('kelo-loop-home-'), [], { DISPLAY: xserver.display });
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    try {
      await page.goto(studio.url);
      await learnerLoop(playwrightDriver(page), c, {
        work: tempDir('kelo-loop-'),
        display: xserver.display,
        shots: process.env.KELO_SHOTS,
        label: 'browser',
      });
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 400_000);
});

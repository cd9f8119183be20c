// Packaging as a user meets it, with the stand-in packager (tests/packaging/standin_packager.py)
// in a throw-away virtual environment: a project holding ai.json is stopped by the secret scan
// until the file is moved out, then the bar climbs step by step to 100 and the dialog names the
// program it built.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject, launchBrowser, settingsHome, startStudio, tempDir, type Studio } from './studio';

const STANDIN = resolve(__dirname, '../../../tests/packaging/standin_packager.py');

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

/** A studio whose settings choose `python`, with a new project "Shop" open in the editor. */
async function openProject(python: string, env: Record<string, string> = {}): Promise<{ studio: Studio; page: Page; dir: string; errors: string[] }> {
  const home = settingsHome('kelo-publish-', python);
  const work = tempDir('kelo-work-');
  const studio = await startStudio(home, [], env);
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(studio.url);
  const dir = await createProject(page, 'login', 'Shop', work);
  return { studio, page, dir, errors };
}

/** Every value the packaging bar shows from now on, in order. */
async function recordProgress(page: Page): Promise<void> {
  await page.evaluate(() => {
    const seen: number[] = [];
    (window as unknown as { progressSeen: number[] }).progressSeen = seen;
    const note = () => {
      const bar = document.querySelector('[data-dialog="publish"] [data-progress]');
      const value = bar ? Number(bar.getAttribute('data-progress')) : NaN;
      if (!Number.isNaN(value) && seen[seen.length - 1] !== value) seen.push(value);
    };
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-progress'] });
  });
}

describe('packaging dialog', () => {
  it('stops on a secret file until it is moved, then builds to 100 and names the program', async () => {
    const venv = join(tempDir('kelo-venv-'), 'env');
    const python = execFileSync('/usr/bin/python3', [STANDIN, venv]).toString().trim();
    const { studio, page, dir, errors } = await openProject(python);
    try {
      writeFileSync(join(dir, 'ai.json'), JSON.stringify({ apiKey: 'not-a-real-key-123456' }));
      await page.click('[data-action="publish"]');
      await page.waitForSelector('[data-dialog="publish"] [data-secret="ai.json"]');
      expect(await page.isDisabled('[data-dialog="publish"] [data-action="publish.start"]')).toBe(true);

      await recordProgress(page);
      await page.click('[data-dialog="publish"] [data-action="publish.move"]');
      await page.waitForSelector('[data-dialog="publish"] [data-progress="100"]', { timeout: 60_000 });
      const output = (await page.textContent('[data-dialog="publish"] [data-field="publish-output"]'))?.trim();
      expect(output).toBe(join(dir, 'dist', 'Shop', 'Shop'));
      expect(existsSync(output!)).toBe(true);
      expect(await page.textContent('[data-dialog="publish"] [data-field="publish-stage"]')).toBe('打包完成');

      // The bar went up through the steps, never down, and the secret never reached the build.
      const seen = await page.evaluate(() => (window as unknown as { progressSeen: number[] }).progressSeen);
      expect(seen.length).toBeGreaterThanOrEqual(4);
      expect(seen).toEqual([...seen].sort((a, b) => a - b));
      expect(seen[seen.length - 1]).toBe(100);
      expect(existsSync(join(dir, 'ai.json'))).toBe(false);
      const moved = readdirSync(join(dir, '.kelo')).filter((n) => n.startsWith('_moved_'));
      expect(existsSync(join(dir, '.kelo', moved[0], 'ai.json'))).toBe(true);
      expect(existsSync(join(dir, 'dist', 'Shop', '_internal', 'Resources', 'ai.json'))).toBe(false);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 180_000);

  it('offers to install a missing packager with pip, then builds; says why not for the system Python', async () => {
    const wheels = tempDir('kelo-wheels-');
    execFileSync('/usr/bin/python3', [STANDIN, '--wheel', wheels]);
    const venv = join(tempDir('kelo-venv-'), 'env');
    execFileSync('/usr/bin/python3', ['-m', 'venv', venv]);
    const python = join(venv, 'bin', 'python');
    // pip finds the stand-in in a local folder instead of an index.
    const { studio, page, dir, errors } = await openProject(python, { PIP_NO_INDEX: '1', PIP_FIND_LINKS: wheels });
    try {
      await page.click('[data-action="publish"]');
      await page.click('[data-dialog="publish"] [data-action="publish.start"]');
      await page.waitForSelector('[data-dialog="notice"]:has-text("PyInstaller")');
      await page.click('[data-dialog="notice"] [data-action="ask.ok"]');
      // Installed, not yet packaged: the user starts again.
      await page.waitForSelector('[data-dialog="publish"] [data-message="info"]:has-text("PyInstaller")', { timeout: 90_000 });
      expect(existsSync(join(dir, 'dist'))).toBe(false);
      await page.click('[data-dialog="publish"] [data-action="publish.start"]');
      await page.waitForSelector('[data-dialog="publish"] [data-progress="100"]', { timeout: 60_000 });
      expect(existsSync(join(dir, 'dist', 'Shop', 'Shop'))).toBe(true);
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }

    const system = await openProject('/usr/bin/python3');
    try {
      await system.page.click('[data-action="publish"]');
      await system.page.click('[data-dialog="publish"] [data-action="publish.start"]');
      const message = system.page.locator('[data-dialog="publish"] [data-message="err"]');
      await message.waitFor();
      expect(await message.textContent()).toContain('系统自带的 Python');
      expect(await message.textContent()).toContain('/usr/bin/python3 -m pip install pyinstaller');
      expect(await system.page.locator('[data-dialog="notice"]').count()).toBe(0);
      expect(existsSync(join(system.dir, '_kelo_publish.py'))).toBe(false);
    } finally {
      await system.page.close();
      await system.studio.stop();
    }
  }, 240_000);
});

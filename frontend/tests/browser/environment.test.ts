// The environment page's interpreter: a typed path is run by the host before it is kept, with a
// clear refusal otherwise; completion comes from the host's listing; detection marks the chosen one.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function open(config: Record<string, unknown>): Promise<{ studio: Studio; page: Page; errors: string[] }> {
  const home = tempDir('kelo-env-');
  mkdirSync(join(home, 'com.kelo.designer'), { recursive: true });
  writeFileSync(join(home, 'com.kelo.designer', 'config.json'), JSON.stringify(config));
  const studio = await startStudio(home);
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(studio.url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.click('[data-tab="env"]');
  return { studio, page, errors };
}

function savedPython(studio: Studio): string {
  return JSON.parse(readFileSync(join(studio.configDir, 'config.json'), 'utf8')).pythonPath;
}

async function useTyped(page: Page, path: string): Promise<{ level: string | null; text: string }> {
  await page.fill('[data-field="python-path"]', path);
  await page.click('[data-action="env.use-python"]');
  const note = page.locator('[data-field="python-check"]');
  await page.waitForSelector('[data-action="env.use-python"]:not([disabled])');
  await note.waitFor();
  return { level: await note.getAttribute('data-message'), text: (await note.textContent()) ?? '' };
}

describe('environment page', () => {
  it('keeps a typed interpreter only after it ran, and marks it among the detected ones', async () => {
    // A stored value that is no interpreter at all: the page shows it as current, unverified.
    const { studio, page, errors } = await open({ pythonPath: '/bin/true', language: 'zh' });
    try {
      const current = page.locator('[data-card="python"] .python-list li.active');
      expect(await current.textContent()).toContain('/bin/true');
      expect(await current.textContent()).toContain('当前解释器 · 点「重新检测」验证');
      // Another kind before any detection has nothing to show, even with an interpreter set.
      await page.click('[data-filter="venv"]');
      expect(await page.textContent('[data-field="python-empty"]')).toBe('这个分类下没有解释器，点「重新检测」再试');
      await page.click('[data-filter="all"]');

      // Completion of the typed path from the host's listing.
      await page.fill('[data-field="python-path"]', '');
      await page.type('[data-field="python-path"]', '/usr/bin/python3');
      await page.waitForSelector('.path-options li:text-is("/usr/bin/python3")');

      const refused = [
        ['/no/such/python', '找不到这个文件：/no/such/python'],
        ['/bin/true', '这不是 Python 3 解释器：/bin/true'],
        ['usr/bin/python3', '请填写解释器的完整路径：usr/bin/python3'],
      ];
      for (const [typed, error] of refused) {
        expect(await useTyped(page, typed)).toEqual({ level: 'err', text: error });
      }
      await page.waitForTimeout(400);
      expect(savedPython(studio)).toBe('/bin/true');

      const accepted = await useTyped(page, '/usr/bin/python3');
      expect(accepted.level).toBe('ok');
      expect(accepted.text).toMatch(/^已使用 Python 3\.\d+\.\d+（tkinter 可用）：\/usr\/bin\/python3$/);
      await expect.poll(() => savedPython(studio)).toBe('/usr/bin/python3');
      expect(await page.textContent('.footer-python')).toBe('/usr/bin/python3');

      // Detection lists it with its version and tkinter, marked as the one in use; the counts
      // of the kinds add up.
      await page.click('[data-action="env.detect"]');
      const row = page.locator('[data-card="python"] li[data-python="/usr/bin/python3"]');
      await row.waitFor({ timeout: 60_000 });
      expect(await row.getAttribute('class')).toBe('active');
      expect(await row.textContent()).toContain('tkinter 可用');
      const count = async (f: string) => Number(/\d+$/.exec((await page.textContent(`[data-filter="${f}"]`))!.trim())![0]);
      const [all, system, venv, conda] = [await count('all'), await count('system'), await count('venv'), await count('conda')];
      expect(system).toBeGreaterThanOrEqual(1);
      expect(system + venv + conda).toBe(all);

      // Emptying the field means "auto".
      await page.fill('[data-field="python-path"]', '');
      await page.click('[data-action="env.use-python"]');
      await expect.poll(() => savedPython(studio)).toBe('');
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 120_000);
});

// Detection honestly finds nothing: a fresh settings folder, no interpreter on the search path,
// a home without pyenv or conda, and the system's own interpreter hidden in a mount namespace.
const HIDE_SYSTEM_PYTHON = [
  '/usr/bin/unshare', ...(process.getuid?.() === 0 ? [] : ['--map-root-user']), '--mount', '--propagation', 'private',
  '/bin/sh', '-c',
  'for f in /usr/bin/python3 /usr/local/bin/python3; do if [ -e "$f" ]; then /usr/bin/mount --bind /dev/null "$f" || exit 97; fi; done; exec "$0" "$@"',
];

describe('no Python found', () => {
  it.each([
    { lang: 'zh', recommended: '3.11.9（推荐）', linux: '在 Linux 上，Python 由系统的软件包管理器提供', answer: '此系统上的 Python 由软件包管理器提供' },
    { lang: 'en', recommended: '3.11.9 (recommended)', linux: "On Linux, Python comes from the system's package manager", answer: 'Python on this system comes from its package manager' },
  ])('$lang: the download box offers the versions, the recommended one, and the package manager', async (c) => {
    const home = tempDir('kelo-env-none-');
    mkdirSync(join(home, 'com.kelo.designer'), { recursive: true });
    writeFileSync(join(home, 'com.kelo.designer', 'config.json'), JSON.stringify({ language: c.lang }));
    const studio = await startStudio(home, [], { PATH: tempDir('kelo-env-nopath-'), HOME: home, PYENV_ROOT: '', CONDA_EXE: '', CONDA_PREFIX: '', CONDA_ROOT: '' }, HIDE_SYSTEM_PYTHON);
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    try {
      await page.goto(studio.url);
      await page.waitForSelector('body[data-ready="true"]');
      await page.click('[data-tab="env"]');
      await page.click('[data-action="env.detect"]');
      await page.waitForSelector('[data-action="env.detect"]:not([disabled])', { timeout: 60_000 });
      const box = page.locator('[data-region="python-download"]');
      await box.waitFor();
      expect(await page.locator('[data-card="python"] .python-list li').count()).toBe(0);
      expect(await box.locator('[data-field="python-version"] option').allTextContents()).toEqual(
        ['3.13.1', '3.12.8', c.recommended, '3.10.11', '3.9.13', '3.8.10']);
      expect(await box.locator('[data-field="python-version"]').inputValue()).toBe('3.11.9');
      expect(await box.textContent()).toContain(c.linux);
      expect(await box.locator('code.cmd').textContent()).toBe('sudo apt install python3 python3-tk python3-venv python3-pip');

      // Asked to download, the host downloads nothing and names the package manager, in the
      // page's language.
      await box.locator('[data-action="env.download-python"]').click();
      const said = box.locator('[data-message="err"]');
      await said.waitFor();
      expect(await said.textContent()).toContain(c.answer);
      expect(await said.textContent()).toContain('sudo apt install python3 python3-tk');
      expect(JSON.parse(readFileSync(join(studio.configDir, 'config.json'), 'utf8')).pythonPath ?? '').toBe('');
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 60_000);
});

describe('help guide', () => {
  it('shows its pages in both languages, answers the update check honestly and plays the song', async () => {
    const { studio, page, errors } = await open({ language: 'zh', pythonPath: '/usr/bin/python3' });
    try {
      await page.click('[data-action="help"]');
      const help = page.locator('[data-dialog="help"]');
      await help.locator('[data-region="help-about"]').waitFor();
      expect(await help.locator('.help-flow-step').allTextContents()).toEqual(['1拖拽界面', '2编写逻辑', '3一键运行', '4打包发布']);
      await help.locator('[data-action="update.check"]').click();
      expect(await help.locator('[data-message="info"]').textContent()).toContain('没有内置自动更新');

      await help.locator('[data-help-tab="features"]').click();
      expect(await help.locator('[data-feature]').count()).toBe(8);
      await help.locator('[data-help-tab="start"]').click();
      const sample = (await help.locator('.help-sample').textContent()) ?? '';
      for (const call of ['Fun.get_value("Entry1")', 'Fun.warn(', 'Fun.set_text("Label1"']) expect(sample).toContain(call);

      await help.locator('[data-help-tab="fun"]').click();
      await help.locator('[data-field="help-search"]').fill('set_text');
      expect(await help.locator('.fun-list li code').first().textContent()).toContain('set_text');

      // The song: a note lights up while it plays; leaving the page stops it.
      await help.locator('[data-help-tab="song"]').click();
      expect(await help.locator('[data-song-line]').count()).toBe(4);
      await help.locator('[data-action="song.play"]').click();
      await help.locator('[data-note].active').waitFor({ timeout: 10_000 });
      await help.locator('[data-action="song.play"]').click();
      expect(await help.locator('[data-note].active').count()).toBe(0);
      await help.locator('[data-action="song.play"]').click();
      await help.locator('[data-note].active').waitFor({ timeout: 10_000 });
      await help.locator('[data-help-tab="about"]').click();
      await page.keyboard.press('Escape');
      await help.waitFor({ state: 'detached' });

      // English: the guide's own texts change with the language.
      await page.click('[data-action="lang.en"]');
      await page.click('[data-action="help"]');
      expect(await help.locator('.modal-head h2').textContent()).toBe('Kelo guide');
      expect(await help.locator('.help-flow-step').allTextContents()).toEqual(['1Design', '2Code', '3Run', '4Ship']);
      await help.locator('[data-help-tab="start"]').click();
      expect(await help.locator('.help-sample').textContent()).toContain('Please type a name first');
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  }, 60_000);
});

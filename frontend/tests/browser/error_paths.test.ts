// The error paths a new user meets with a project open: another writer changes the project file
// or a handler file (the user chooses to reload or to overwrite), the project folder is deleted
// or takes no writes, a handler has a syntax error at run time, the program is killed from
// outside. Each gets a message in the user's language and nothing is lost without a choice.
import { chmodSync, chownSync, existsSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createProject, launchBrowser, settingsHome, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
let page: Page;
let work: string;
let dir: string;
let handler: string;
const errors: string[] = [];

async function invoke<T>(cmd: string, args: Record<string, unknown>, on: Studio = studio): Promise<T> {
  const res = await fetch(`${on.origin}/api/invoke`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Kelo-Token': on.token },
    body: JSON.stringify({ cmd, args }),
  });
  const reply = (await res.json()) as { ok: boolean; value: T; error?: string };
  if (!reply.ok) throw new Error(reply.error);
  return reply.value;
}

interface State {
  dirty: boolean;
  activeFormId: string;
  forms: Record<string, { title?: string; widgets: Array<{ name: string }> }>;
}

const state = (on: Studio = studio) => invoke<State>('store_state', {}, on);

// An edit made in the editor (the page redraws from the change event), left unsaved.
async function editInEditor(type: string): Promise<void> {
  await invoke('store_op', { op: 'addWidget', args: { type, x: 20, y: 20 } });
}

// Another writer rewrites the project file: the first form gets a new title.
function otherWriterSetsTitle(title: string): void {
  const file = join(dir, 'project.kelo.json');
  const doc = JSON.parse(readFileSync(file, 'utf8'));
  doc.forms[0].title = title;
  writeFileSync(file, JSON.stringify(doc, null, 2));
}

const projectText = () => readFileSync(join(dir, 'project.kelo.json'), 'utf8');
const EDITOR = () => `[data-code-editor][data-file="${handler}"] .cm-content`;

async function waitForConsole(text: string): Promise<void> {
  await page.waitForFunction((want) => (document.querySelector('[data-console]')?.textContent ?? '').includes(want), text, {
    timeout: 20_000,
  });
}

beforeAll(async () => {
  const home = settingsHome('kelo-errors-');
  work = tempDir('kelo-errors-work-');
  browser = await launchBrowser();
  studio = await startStudio(home);
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(studio.url);
  await createProject(page, 'blank', 'Errs', work);
  dir = join(work, readdirSync(work).find((n) => existsSync(join(work, n, 'project.kelo.json'))) ?? 'Errs');
  handler = readdirSync(dir).find((n) => n.endsWith('_cmd.py')) ?? '';
  expect(handler).not.toBe('');
}, 60_000);

afterAll(async () => {
  await page?.close();
  await studio?.stop();
  await browser?.close();
});

describe('another writer changes the open project', () => {
  it('refuses to save over a rewritten project file; reload takes the disk version', async () => {
    await editInEditor('Label');
    otherWriterSetsTitle('FromDisk');
    const before = projectText();
    await page.click('[data-action="save"]');
    await page.waitForSelector('[data-dialog="disk-changed"] [data-changed-file="project.kelo.json"]');
    expect(await page.textContent('[data-dialog="disk-changed"]')).toContain('工程在磁盘上被改动了');
    expect(projectText()).toBe(before);

    await page.click('[data-action="disk.reload"]');
    await page.waitForSelector('[data-dialog="disk-changed"]', { state: 'detached' });
    const now = await state();
    const form = now.forms[now.activeFormId];
    expect(form.title).toBe('FromDisk');
    expect(form.widgets.map((w) => w.name)).not.toContain('Label1');
    expect(now.dirty).toBe(false);
    expect(projectText()).toBe(before);
  }, 60_000);

  it('overwrite keeps the editor version', async () => {
    await editInEditor('Button');
    otherWriterSetsTitle('Theirs');
    await page.click('[data-action="save"]');
    await page.waitForSelector('[data-dialog="disk-changed"]');
    await page.click('[data-action="disk.overwrite"]');
    await page.waitForSelector('[data-dialog="disk-changed"]', { state: 'detached' });
    await expect.poll(() => projectText().includes('Button1'), { timeout: 10_000 }).toBe(true);
    expect(JSON.parse(projectText()).forms[0].title).not.toBe('Theirs');
    // What was written is what the editor knows now: the next save goes through quietly.
    await editInEditor('Entry');
    await page.click('[data-action="save"]');
    await expect.poll(() => projectText().includes('Entry1'), { timeout: 10_000 }).toBe(true);
    expect(await page.$('[data-dialog="disk-changed"]')).toBeNull();
  }, 60_000);

  it('a handler file changed by a text editor is not clobbered by unsaved code edits', async () => {
    await page.click('[data-action="view.code"]');
    await page.click(`[data-code-file="${handler}"]`);
    await page.waitForSelector(EDITOR());
    await page.click(EDITOR());
    await page.keyboard.press('Control+End');
    await page.keyboard.type('\nmine = 1\n');
    const outside = readFileSync(join(dir, handler), 'utf8') + '\nfrom_text_editor = 2\n';
    writeFileSync(join(dir, handler), outside);

    await page.click('[data-action="save"]');
    await page.waitForSelector(`[data-dialog="disk-changed"] [data-changed-file="${handler}"]`);
    expect(readFileSync(join(dir, handler), 'utf8')).toBe(outside);
    await page.click('[data-action="disk.reload"]');
    await page.waitForSelector('[data-dialog="disk-changed"]', { state: 'detached' });
    await page.waitForFunction((sel) => (document.querySelector(sel)?.textContent ?? '').includes('from_text_editor = 2'), EDITOR());
    expect(await page.textContent(EDITOR())).not.toContain('mine = 1');

    // Edits again, another change on disk, and this time the user keeps theirs.
    await page.click(EDITOR());
    await page.keyboard.press('Control+End');
    await page.keyboard.type('\nmine = 3\n');
    writeFileSync(join(dir, handler), outside + '\nagain = 4\n');
    await page.click('[data-action="save"]');
    await page.waitForSelector('[data-dialog="disk-changed"]');
    await page.click('[data-action="disk.overwrite"]');
    await expect.poll(() => readFileSync(join(dir, handler), 'utf8').includes('mine = 3'), { timeout: 10_000 }).toBe(true);
    expect(readFileSync(join(dir, handler), 'utf8')).not.toContain('again = 4');
  }, 60_000);
});

describe('running', () => {
  it('a syntax error in a handler links the traceback to its line in the code view', async () => {
    const text = readFileSync(join(dir, handler), 'utf8');
    const lines = text.split('\n').length;
    writeFileSync(join(dir, handler), text + '\ndef broken(:\n    pass\n');
    await page.click('[data-action="view.design"]');
    await page.click('[data-action="run"]');
    await waitForConsole('SyntaxError');
    const link = page.locator(`[data-trace-link="${handler}"]`).last();
    await link.click();
    await page.waitForSelector(EDITOR());
    // The line with the fault is the one the cursor stands on.
    await page.waitForFunction(
      (sel) => (document.querySelector(`${sel} .cm-activeLine`)?.textContent ?? '').includes('def broken(:'),
      EDITOR().replace(' .cm-content', ''),
    );
    expect(lines).toBeGreaterThan(1);
    writeFileSync(join(dir, handler), text);
  }, 60_000);

  it('a program killed from outside ends with its exit line and Run is idle again', async () => {
    const text = readFileSync(join(dir, handler), 'utf8');
    writeFileSync(join(dir, handler), `import time\ntime.sleep(120)\n${text}`);
    await page.click('[data-action="run"]');
    await page.waitForSelector('[data-action="stop"]:not([disabled])');
    // The program this test started: a python3 process whose folder is the project.
    let pid = 0;
    await expect
      .poll(
        () => {
          for (const entry of readdirSync('/proc')) {
            if (!/^\d+$/.test(entry)) continue;
            try {
              const cmd = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
              if (cmd.includes('main.py') && readlinkSync(`/proc/${entry}/cwd`) === dir) pid = Number(entry);
            } catch {
              // gone meanwhile
            }
          }
          return pid;
        },
        { timeout: 15_000 },
      )
      .toBeGreaterThan(0);
    process.kill(pid, 'SIGKILL');
    await waitForConsole('— 程序已退出（代码 137） —');
    await page.waitForSelector('[data-action="run"]:not([disabled])');
    // Stop gives its place back to Run.
    expect(await page.$('[data-action="stop"]')).toBeNull();
    writeFileSync(join(dir, handler), text);
  }, 60_000);
});

describe('the project folder itself', () => {
  it('a deleted folder is not written again; the work is saved to another folder', async () => {
    await editInEditor('Label');
    rmSync(dir, { recursive: true, force: true });
    await page.click('[data-action="save"]');
    await page.waitForSelector('[data-dialog="folder-gone"]');
    expect(await page.textContent('[data-dialog="folder-gone"]')).toContain('项目文件夹');
    expect(existsSync(dir)).toBe(false);

    const rescued = join(work, 'Rescued');
    await page.fill('[data-field="copy-folder"]', rescued);
    await page.click('[data-action="disk.saveCopy"]');
    await page.waitForSelector('[data-dialog="folder-gone"]', { state: 'detached' });
    const saved = JSON.parse(readFileSync(join(rescued, 'project.kelo.json'), 'utf8'));
    expect(JSON.stringify(saved.forms[0].widgets)).toContain('Label');
    // The handler code the code view held goes with it.
    expect(readFileSync(join(rescued, handler), 'utf8')).toContain('mine = 3');
    expect(existsSync(dir)).toBe(false);
    expect((await state()).dirty).toBe(false);
    dir = rescued;
  }, 60_000);

  // The folder really refuses the studio's writes: as root (which writes through permission bits)
  // the studio runs as an unprivileged user, over a folder it may read but not write.
  it('a read-only folder opens with a word about it; a save keeps the work and offers a copy elsewhere', async () => {
    const asRoot = process.getuid?.() === 0;
    const NOBODY = 65534;
    const giveAway = (path: string) => {
      if (!asRoot) return;
      chmodSync(path, 0o755);
      chownSync(path, NOBODY, NOBODY);
      for (const entry of readdirSync(path, { recursive: true })) chownSync(join(path, String(entry)), NOBODY, NOBODY);
    };
    const home = settingsHome('kelo-ro-home-', '/usr/bin/python3', { recentProjects: [{ name: 'Rescued', path: dir }] });
    giveAway(home);
    const elsewhere = tempDir('kelo-ro-copy-');
    giveAway(elsewhere);
    chmodSync(work, 0o755);
    chmodSync(dir, 0o555);
    const ro = await startStudio(home, [], { HOME: home },
      asRoot ? ['setpriv', `--reuid=${NOBODY}`, `--regid=${NOBODY}`, '--clear-groups'] : []);
    const roPage = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    roPage.on('pageerror', (e) => errors.push(String(e)));
    try {
      const before = projectText();
      await roPage.goto(ro.url);
      await roPage.waitForSelector('body[data-ready="true"]');
      await roPage.dblclick(`[data-recent="${dir}"]`);
      await roPage.waitForSelector('[data-screen="editor"]');
      await roPage.waitForSelector('[data-message]:has-text("只读")');
      await invoke('store_op', { op: 'addWidget', args: { type: 'CheckBox', x: 40, y: 40 } }, ro);
      await roPage.click('[data-action="save"]');
      await roPage.waitForSelector('[data-dialog="read-only"]');
      expect(await roPage.textContent('[data-dialog="read-only"]')).toContain('你的修改还在编辑器里');
      expect(projectText()).toBe(before);
      expect((await state(ro)).dirty).toBe(true);

      // Keep editing: the work stays, unsaved; the next save asks again.
      await roPage.click('[data-action="disk.keepEditing"]');
      await roPage.waitForSelector('[data-dialog="read-only"]', { state: 'detached' });
      await roPage.click('[data-action="save"]');
      await roPage.waitForSelector('[data-dialog="read-only"]');

      const copy = join(elsewhere, 'Copy');
      await roPage.fill('[data-field="copy-folder"]', copy);
      await roPage.click('[data-action="disk.saveCopy"]');
      await roPage.waitForSelector('[data-dialog="read-only"]', { state: 'detached' });
      expect(JSON.stringify(JSON.parse(readFileSync(join(copy, 'project.kelo.json'), 'utf8')).forms[0].widgets)).toContain('CheckBox');
      expect(readFileSync(join(copy, handler), 'utf8')).toContain('mine = 3');
      expect((await state(ro)).dirty).toBe(false);
      expect(projectText()).toBe(before);
    } finally {
      await roPage.close();
      await ro.stop();
      chmodSync(dir, 0o755);
    }
    expect(errors).toEqual([]);
  }, 60_000);
});

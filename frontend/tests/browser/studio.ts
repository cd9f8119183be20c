// Starts kelo-studio in serve mode with its own settings folder, and Debian's Chromium.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium, type Browser, type Page } from 'playwright-core';

export const STUDIO = process.env.KELO_STUDIO ?? resolve(__dirname, '../../../build/kelo-studio');

export interface Studio {
  url: string;
  origin: string;
  token: string;
  configDir: string;
  process: ChildProcessWithoutNullStreams;
  stop(): Promise<void>;
}

export function tempDir(prefix: string): string {
  return mkdtempSync(join(tmpdir(), prefix));
}

/** A settings folder whose settings name `python` as the interpreter, so that nothing is searched
 *  for, plus any other `settings` (the interface language, say). */
export function settingsHome(prefix: string, python = '/usr/bin/python3', settings: Record<string, unknown> = {}): string {
  const home = tempDir(prefix);
  mkdirSync(join(home, 'com.kelo.designer'), { recursive: true });
  writeFileSync(join(home, 'com.kelo.designer', 'config.json'), JSON.stringify({ pythonPath: python, ...settings }));
  return home;
}

/** Creates project `name` from `template` under `location` through the launcher the page shows,
 *  and waits for the editor; answers the folder it asked for. */
export async function createProject(page: Page, template: string, name: string, location: string): Promise<string> {
  await page.waitForSelector('body[data-ready="true"]');
  await page.click('[data-tab="new"]');
  await page.click(`[data-template="${template}"]`);
  await page.fill('[data-field="project-location"]', location);
  await page.fill('[data-field="project-name"]', name);
  await page.click('[data-action="create"]');
  await page.waitForSelector('[data-screen="editor"]');
  return join(location, name);
}

/** Starts the studio in serve mode. `launcher` is a command the studio is started through (one
 *  that ends by running its arguments: a change of user, a namespace with some files hidden). */
export async function startStudio(configHome: string, extraArgs: string[] = [], env: NodeJS.ProcessEnv = {},
  launcher: string[] = []): Promise<Studio> {
  const [program, ...before] = [...launcher, STUDIO];
  const child = spawn(program, [...before, '--serve', ...extraArgs], {
    env: { ...process.env, ...env, XDG_CONFIG_HOME: configHome },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const firstLine = await new Promise<string>((ok, fail) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', ok);
    child.once('exit', (code) => fail(new Error(`kelo-studio exited with ${code}`)));
    setTimeout(() => fail(new Error('kelo-studio printed no address')), 15_000);
  });
  const match = /^http:\/\/127\.0\.0\.1:(\d+)\/#token=([0-9a-f]+)$/.exec(firstLine);
  if (!match) throw new Error(`unexpected first line: ${firstLine}`);
  return {
    url: firstLine,
    origin: `http://127.0.0.1:${match[1]}`,
    token: match[2],
    configDir: join(configHome, 'com.kelo.designer'),
    process: child,
    stop: () =>
      new Promise((done) => {
        if (child.exitCode !== null) return done();
        child.once('exit', () => done());
        child.kill('SIGTERM');
      }),
  };
}

export function launchBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.KELO_CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// The page boots against a real kelo-studio in serve mode, switches language and persists it.
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function waitFor<T>(probe: () => T | undefined, ms = 5000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value !== undefined) return value;
    if (Date.now() > end) throw new Error('timed out');
    await new Promise((r) => setTimeout(r, 50));
  }
}

describe('launcher shell', () => {
  it('boots in Chinese, switches to English, saves it and shows English after a restart', async () => {
    const home = tempDir('kelo-browser-');
    let studio: Studio = await startStudio(home);
    const page = await browser.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
    try {
      await page.goto(studio.url);
      await page.waitForSelector('body[data-ready="true"]');
      expect(await page.textContent('.brand-subtitle')).toBe('Python 可视化开发工具 · 拖拽设计界面 · 绑定事件 · 一键运行');
      expect(await page.textContent('.launcher-footer')).toContain('Kelo 2.0.11 · Python 可视化开发');
      expect(await page.getAttribute('html', 'lang')).toBe('zh-CN');

      await page.click('button[data-lang="en"]');
      expect(await page.textContent('.brand-subtitle')).toBe('Visual Python IDE · Drag to design · Bind events · Run instantly');
      const config = await waitFor(() => {
        try {
          const cfg = JSON.parse(readFileSync(join(studio.configDir, 'config.json'), 'utf8'));
          return cfg.language === 'en' ? cfg : undefined;
        } catch {
          return undefined;
        }
      });
      expect(config.theme).toBe('light');
      await page.screenshot({ path: join(home, 'launcher-en.png') });

      // The old page leaves before its studio stops: a request it still had in flight would
      // otherwise fail against the stopped server and count as an error of the new boot.
      await page.goto('about:blank');
      await studio.stop();
      studio = await startStudio(home);
      await page.goto(studio.url);
      await page.waitForSelector('body[data-ready="true"]');
      expect(await page.textContent('.brand-subtitle')).toBe('Visual Python IDE · Drag to design · Bind events · Run instantly');
      expect(await page.getAttribute('button[data-lang="en"]', 'aria-pressed')).toBe('true');
      expect(errors).toEqual([]);
    } finally {
      await page.close();
      await studio.stop();
    }
  });
});

describe('serve-mode protocol', () => {
  let studio: Studio;
  beforeAll(async () => {
    studio = await startStudio(tempDir('kelo-proto-'));
  });
  afterAll(async () => {
    await studio.stop();
  });

  const invoke = (cmd: string, args: object, headers: Record<string, string>) =>
    fetch(`${studio.origin}/api/invoke`, { method: 'POST', headers, body: JSON.stringify({ cmd, args }) });

  it('refuses calls without the token or from another origin, and runs nothing', async () => {
    const cases: [string, Record<string, string>][] = [
      ['no token', {}],
      ['wrong token', { 'X-Kelo-Token': '0'.repeat(32) }],
      ['foreign origin', { 'X-Kelo-Token': studio.token, Origin: 'http://evil.example' }],
    ];
    for (const [name, headers] of cases) {
      const res = await invoke('save_config', { cfg: { language: 'en' } }, headers);
      expect(res.status, name).toBe(403);
    }
    const events = await fetch(`${studio.origin}/api/events?token=nope`);
    expect(events.status).toBe(403);
    // Nothing above reached the settings: the host still has its defaults.
    const res = await invoke('load_config', {}, { 'X-Kelo-Token': studio.token });
    expect(((await res.json()) as { value: { language: string } }).value.language).toBe('zh');
  });

  it('answers with the error strings of the dispatcher', async () => {
    const headers = { 'X-Kelo-Token': studio.token };
    const call = async (cmd: string, args: object) => (await (await invoke(cmd, args, headers)).json()) as object;
    expect(await call('no_such_command', {})).toEqual({ ok: false, error: 'command no_such_command not found' });
    expect(await call('save_config', {})).toEqual({ ok: false, error: 'command save_config missing required key cfg' });
    expect(await call('lan_ip', {})).toHaveProperty('ok', true);
  });

  it('knows every command the UI API module calls', async () => {
    const apiDir = resolve(__dirname, '../../src/api');
    const names = new Set<string>();
    for (const file of readdirSync(apiDir).filter((f) => f.endsWith('.ts') && !f.endsWith('.test.ts'))) {
      const text = readFileSync(join(apiDir, file), 'utf8');
      for (const m of text.matchAll(/invokeCmd(?:<[^>]*>)?\(\s*'([a-z0-9_]+)'/g)) names.add(m[1]);
    }
    expect(names.size).toBeGreaterThan(5);
    const headers = { 'X-Kelo-Token': studio.token };
    for (const name of names) {
      // Missing arguments stop every command before it runs; only unknown names say "not found".
      const reply = (await (await invoke(name, { __probe: true }, headers)).json()) as { error?: string };
      expect(reply.error ?? '', name).not.toBe(`command ${name} not found`);
    }
  });
});

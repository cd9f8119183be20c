// Host events reach a page in serve mode in the order the host emitted them.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';

let browser: Browser;
let studio: Studio;
beforeAll(async () => {
  browser = await launchBrowser();
  studio = await startStudio(tempDir('kelo-events-'));
});
afterAll(async () => {
  await browser?.close();
  await studio?.stop();
});

it('streams a child program’s output to the page in order, then its exit', async () => {
  const dir = tempDir('kelo-run-');
  writeFileSync(
    join(dir, 'main.py'),
    'import sys\nfor i in range(300):\n    print(f"line {i} 你好", flush=True)\nsys.stderr.write("done\\n")\n',
  );
  const page = await browser.newPage();
  await page.goto(studio.url);
  await page.waitForSelector('body[data-ready="true"]');
  const result = await page.evaluate(
    async ({ token, dir }) => {
      const out: string[] = [];
      const err: string[] = [];
      const source = new EventSource(`/api/events?token=${token}`);
      await new Promise((ok) => source.addEventListener('open', ok, { once: true }));
      const exit = new Promise<number | null>((ok) => {
        source.addEventListener('run:exit', (e) => ok(JSON.parse((e as MessageEvent).data).code));
      });
      source.addEventListener('run:output', (e) => {
        const p = JSON.parse((e as MessageEvent).data) as { stream: string; text: string };
        (p.stream === 'stdout' ? out : err).push(p.text);
      });
      const res = await fetch('/api/invoke', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Kelo-Token': token },
        body: JSON.stringify({ cmd: 'run_project', args: { dir, python: '/usr/bin/python3', entry: 'main.py', args: [] } }),
      });
      const started = await res.json();
      const code = await exit;
      source.close();
      return { started, code, out: out.join(''), err: err.join('') };
    },
    { token: studio.token, dir },
  );
  expect(result.started.ok).toBe(true);
  expect(result.code).toBe(0);
  const expected = Array.from({ length: 300 }, (_, i) => `line ${i} 你好\n`).join('');
  expect(result.out).toBe(expected);
  expect(result.err).toBe('done\n');
  await page.close();
});

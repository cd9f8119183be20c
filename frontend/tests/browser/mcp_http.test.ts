// Outside AI tools on the studio's loopback endpoint (`POST /mcp`, Streamable HTTP), driven by
// the protocol's TypeScript client: the token and Origin rules of the page's own calls, a clear
// tool error while no project is open, and the tools acting on the project open in the editor,
// where the designer shows each call at once and one undo takes a whole call back.
import { createHash } from 'node:crypto';
import { request } from 'node:http';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startStudio, tempDir, type Studio } from './studio';

type Envelope = { ok: boolean; cmd: string; data?: any; error?: { code: string; message: string } };
type ToolResult = { isError?: boolean; structuredContent?: Envelope; content: { type: string; text: string }[] };

let browser: Browser;
let studio: Studio;
let page: Page;
const clients: Client[] = [];
beforeAll(async () => {
  browser = await launchBrowser();
  studio = await startStudio(tempDir('kelo-mcphttp-home-'));
  page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
});
afterAll(async () => {
  for (const client of clients) await client.close().catch(() => undefined);
  await browser?.close();
  await studio?.stop();
});

async function connect(token = studio.token): Promise<{ client: Client; transport: StreamableHTTPClientTransport }> {
  const transport = new StreamableHTTPClientTransport(new URL(`${studio.origin}/mcp`), {
    requestInit: { headers: { 'X-Kelo-Token': token } },
  });
  const client = new Client({ name: 'kelo-test', version: '1.0.0' });
  await client.connect(transport);
  clients.push(client);
  return { client, transport };
}

async function call(client: Client, name: string, args: Record<string, unknown> = {}): Promise<ToolResult> {
  return (await client.callTool({ name, arguments: args })) as ToolResult;
}

// One HTTP exchange outside the client, with exactly the headers given.
function raw(method: string, headers: Record<string, string>, body?: object): Promise<{ status: number; text: string }> {
  const url = new URL(`${studio.origin}/mcp`);
  return new Promise((done, fail) => {
    const req = request(
      { host: url.hostname, port: url.port, path: url.pathname, method, headers: { 'Content-Type': 'application/json', Accept: 'application/json, text/event-stream', ...headers } },
      (res) => {
        let text = '';
        res.on('data', (chunk) => (text += chunk));
        res.on('end', () => done({ status: res.statusCode ?? 0, text }));
      },
    );
    req.on('error', fail);
    req.end(body ? JSON.stringify(body) : undefined);
  });
}

async function invoke<T = any>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const res = await fetch(`${studio.origin}/api/invoke`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Kelo-Token': studio.token },
    body: JSON.stringify({ cmd, args }),
  });
  const reply = (await res.json()) as { ok: boolean; value?: T; error?: string };
  if (!reply.ok) throw new Error(reply.error);
  return reply.value as T;
}

/** The forms of the editor's store, as the page would draw them. */
async function storeForms(): Promise<unknown> {
  const state = await invoke<{ forms: unknown; formOrder: string[] }>('store_state');
  return { order: state.formOrder, forms: state.forms };
}

function folderState(dir: string, rel = ''): Record<string, string> {
  const out: Record<string, string> = {};
  for (const name of readdirSync(join(dir, rel)).sort()) {
    const path = join(rel, name);
    if (statSync(join(dir, path)).isDirectory()) Object.assign(out, folderState(dir, path));
    else out[path] = createHash('sha256').update(readFileSync(join(dir, path))).digest('hex');
  }
  return out;
}

const initialize = {
  jsonrpc: '2.0',
  id: 1,
  method: 'initialize',
  params: { protocolVersion: '2025-06-18', capabilities: {}, clientInfo: { name: 'raw', version: '1' } },
};

describe('the studio serves the MCP tools', () => {
  it('refuses requests without the token or from another origin, and keeps its sessions apart', async () => {
    const cases: Array<[string, Record<string, string>, number]> = [
      ['no token', {}, 403],
      ['a wrong token', { 'X-Kelo-Token': '0'.repeat(32) }, 403],
      ['a wrong bearer token', { Authorization: `Bearer ${'0'.repeat(32)}` }, 403],
      ['a foreign origin', { 'X-Kelo-Token': studio.token, Origin: 'http://evil.example' }, 403],
      ['a foreign host', { 'X-Kelo-Token': studio.token, Host: 'evil.example' }, 403],
      ['the token', { 'X-Kelo-Token': studio.token }, 200],
      ['the bearer token', { Authorization: `Bearer ${studio.token}` }, 200],
    ];
    for (const [what, headers, status] of cases) {
      expect((await raw('POST', headers, initialize)).status, what).toBe(status);
    }
    await expect(connect('f'.repeat(32))).rejects.toThrow();

    const auth = { 'X-Kelo-Token': studio.token };
    const list = { jsonrpc: '2.0', id: 2, method: 'tools/list' };
    expect((await raw('POST', auth, list)).status, 'no session').toBe(400);
    expect((await raw('POST', { ...auth, 'Mcp-Session-Id': 'nope' }, list)).status, 'unknown session').toBe(404);
    expect((await raw('GET', auth)).status, 'no event stream').toBe(405);

    // A session ended by DELETE answers no more.
    const { transport } = await connect();
    const id = transport.sessionId!;
    expect(id).toMatch(/^[0-9a-f]{32}$/);
    expect((await raw('POST', { ...auth, 'Mcp-Session-Id': id }, { jsonrpc: '2.0', method: 'notifications/initialized' })).status).toBe(202);
    await transport.terminateSession();
    expect((await raw('POST', { ...auth, 'Mcp-Session-Id': id }, list)).status).toBe(404);
  });

  it('says so when no project is open in the editor', async () => {
    const { client } = await connect();
    const result = await call(client, 'widget_list');
    expect(result.isError).toBe(true);
    expect(result.structuredContent?.error?.code).toBe('NO_PROJECT');
    expect(result.content[0]!.text).toContain('编辑器里还没有打开工程');
  });

  it('draws into the open project: the designer shows each call at once and one undo takes it back', async () => {
    const parent = tempDir('kelo-mcphttp-projects-');
    await page.goto(studio.url);
    await page.waitForSelector('body[data-ready="true"]');
    await page.click('[data-tab="new"]');
    await page.click('[data-template="blank"]');
    await page.waitForFunction(() => (document.querySelector('[data-field="project-name"]') as HTMLInputElement | null)?.value !== '');
    await page.fill('[data-field="project-name"]', 'McpDemo');
    await page.fill('[data-field="project-location"]', parent);
    await page.click('[data-action="create"]');
    await page.waitForSelector('[data-form-surface="Form1"]');
    const dir = join(parent, 'McpDemo');

    const { client } = await connect();
    const tools = (await client.listTools()).tools.map((tool) => tool.name);
    for (const name of ['widget_add', 'event_bind', 'form_add', 'run_commands', 'read_code', 'write_code']) expect(tools).toContain(name);
    expect(tools).not.toContain('run');
    expect(tools).not.toContain('new');

    const before = await storeForms();
    const added = await call(client, 'widget_add', { type: 'Button', text: '确定', x: 30, y: 40 });
    expect(added.isError, added.content[0]?.text).toBe(false);
    await page.waitForSelector('[data-widget-name="Button1"]', { timeout: 5000 });
    expect(readFileSync(join(dir, 'project.kelo.json'), 'utf8')).toContain('Button1');

    const several = await call(client, 'run_commands', { commands: ['widget add --type Label --text 名字', 'widget add --type Entry --x 100 --y 100'] });
    expect(several.isError, several.content[0]?.text).toBe(false);
    await page.waitForSelector('[data-widget-name="Entry1"]', { timeout: 5000 });
    await page.waitForSelector('[data-widget-name="Label1"]');

    // One undo takes back the whole second call and nothing of the first.
    await page.click('[data-action="undo"]');
    await page.waitForSelector('[data-widget-name="Entry1"]', { state: 'detached' });
    expect(await page.locator('[data-widget-name="Label1"]').count()).toBe(0);
    expect(await page.locator('[data-widget-name="Button1"]').count()).toBe(1);
    await page.click('[data-action="undo"]');
    await page.waitForSelector('[data-widget-name="Button1"]', { state: 'detached' });
    expect(await storeForms()).toEqual(before);

    // A failing call changes neither the store nor the folder.
    await call(client, 'widget_add', { type: 'Button' });
    await page.waitForSelector('[data-widget-name="Button1"]');
    const forms = await storeForms();
    const files = folderState(dir);
    const failed = await call(client, 'run_commands', { commands: ['widget add --type Label --text 半截', 'widget set --widget Nobody --text x'] });
    expect(failed.isError).toBe(true);
    expect(failed.structuredContent?.error?.message).toContain('第 2 条命令失败');
    expect(await storeForms()).toEqual(forms);
    expect(folderState(dir)).toEqual(files);
    expect(await page.locator('[data-widget-id]').count()).toBe(1);
  });
});

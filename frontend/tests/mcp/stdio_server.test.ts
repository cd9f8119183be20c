// `kelo mcp` driven by the protocol's TypeScript client over stdio: the handshake, tools made from
// the command table, a two-form program built through tool calls and read back, all-or-nothing
// command runs, and the generated program running under Xvfb.
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import Ajv from 'ajv';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const kelo = resolve(process.env.KELO_CLI ?? join(__dirname, '../../../build/kelo'));
const python = '/usr/bin/python3';

type Envelope = { ok: boolean; cmd: string; data?: any; error?: { code: string; message: string; hint?: string } };
type ToolResult = { isError?: boolean; structuredContent?: Envelope; content: { type: string; text: string }[] };

// Every file of the folder with a digest of its bytes: two equal maps mean an untouched folder.
function folderState(dir: string, rel = ''): Record<string, string> {
  const out: Record<string, string> = {};
  for (const name of readdirSync(join(dir, rel)).sort()) {
    const path = join(rel, name);
    if (statSync(join(dir, path)).isDirectory()) Object.assign(out, folderState(dir, path));
    else out[path] = createHash('sha256').update(readFileSync(join(dir, path))).digest('hex');
  }
  return out;
}

async function connect(dir: string, extra: string[] = []) {
  const transport = new StdioClientTransport({ command: kelo, args: ['mcp', '--dir', dir, ...extra], stderr: 'pipe' });
  const client = new Client({ name: 'kelo-test', version: '1.0.0' });
  await client.connect(transport);
  return client;
}

// One JSON-RPC exchange with a fresh server, outside the client: what goes over the wire.
function rawExchange(dir: string, messages: object[]): Promise<{ lines: string[]; stderr: string }> {
  return new Promise((done, fail) => {
    const child = spawn(kelo, ['mcp', '--dir', dir]);
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => (out += chunk));
    child.stderr.on('data', (chunk) => (err += chunk));
    child.on('error', fail);
    child.on('close', () => done({ lines: out.split('\n').filter((l) => l.length > 0), stderr: err }));
    child.stdin.end(messages.map((m) => JSON.stringify(m)).join('\n') + '\n');
  });
}

describe('kelo mcp over stdio', () => {
  let work: string;
  let dir: string;
  let client: Client;

  const call = async (name: string, args: Record<string, unknown> = {}) =>
    (await client.callTool({ name, arguments: args })) as ToolResult;
  const ok = async (name: string, args: Record<string, unknown> = {}) => {
    const result = await call(name, args);
    expect(result.isError, `${name}: ${result.content[0]?.text}`).toBeFalsy();
    return result.structuredContent!.data;
  };

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'kelo-mcp-'));
    dir = join(work, 'Demo');
    execFileSync(kelo, ['new', dir], { stdio: 'pipe' });
    client = await connect(dir);
  });

  afterAll(async () => {
    await client?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('negotiates the revision and writes nothing but protocol messages on stdout', async () => {
    expect(client.getServerVersion()?.name).toBe('kelo');
    expect(client.getServerCapabilities()).toMatchObject({ tools: {}, resources: {} });

    const init = (id: number, protocolVersion: string) => ({
      jsonrpc: '2.0', id, method: 'initialize',
      params: { protocolVersion, capabilities: {}, clientInfo: { name: 'raw', version: '0' } },
    });
    const { lines } = await rawExchange(dir, [
      init(1, '2024-11-05'),
      { jsonrpc: '2.0', method: 'notifications/initialized' },
      { jsonrpc: '2.0', id: 2, method: 'ping' },
      { jsonrpc: '2.0', id: 3, method: 'tools/call', params: { name: 'widget_list', arguments: {} } },
      { jsonrpc: '2.0', id: 4, method: 'no/such/method' },
      init(5, '1999-01-01'),
    ]);
    const answers = lines.map((line) => JSON.parse(line));
    expect(answers.map((a) => a.id)).toEqual([1, 2, 3, 4, 5]);
    expect(answers[0].result.protocolVersion).toBe('2024-11-05');
    expect(answers[1].result).toEqual({});
    // Before structured results existed, a result is text only.
    expect(answers[2].result.structuredContent).toBeUndefined();
    expect(answers[2].result.content[0].text).toContain('widget.list');
    expect(answers[3].error.code).toBe(-32601);
    // A revision the server does not know gets the newest it has.
    expect(answers[4].result.protocolVersion).toBe('2025-11-25');

    const garbage = await rawExchange(dir, [{ jsonrpc: '2.0', id: 1, method: 'tools/call', params: { name: 'nope' } }]);
    expect(JSON.parse(garbage.lines[0]).error.code).toBe(-32602);
  });

  it('offers every command of the table as a tool with a valid JSON Schema', async () => {
    const schema = JSON.parse(execFileSync(kelo, ['schema']).toString()).data;
    const { tools } = await client.listTools();
    const names = tools.map((t) => t.name);
    // A server acts on the project it opened: `new` and `batch` are left out (run_commands
    // takes several lines), `run` waits for --allow-run, api.* and avg.* for their project kinds.
    const left = /^(new|batch|run|api\..*|avg\..*)$/;
    const expected = schema.commands.map((c: any) => c.name).filter((n: string) => !left.test(n));
    expect(expected.length).toBeGreaterThan(40);
    expect(names).toEqual([...expected.map((n: string) => n.replaceAll('.', '_')), 'run_commands', 'read_code', 'write_code']);

    const ajv = new Ajv({ strict: true, allErrors: true });
    for (const tool of tools) {
      expect(ajv.validateSchema(tool.inputSchema), `${tool.name}: ${ajv.errorsText()}`).toBe(true);
      expect(() => ajv.compile(tool.inputSchema), tool.name).not.toThrow();
      expect(tool.inputSchema.type).toBe('object');
      if (tool.outputSchema) ajv.compile(tool.outputSchema);
    }
    // The schema says what the flags are.
    const add = tools.find((t) => t.name === 'widget_add')!.inputSchema as any;
    expect(add.required).toEqual(['type']);
    expect(add.properties.x.type).toBe('number');
    expect(add.properties.prop).toMatchObject({ type: 'array', items: { type: 'string' } });
    expect(add.properties.dir).toBeUndefined();
    const reorder = tools.find((t) => t.name === 'widget_reorder')!.inputSchema as any;
    expect(reorder.properties.mode.enum).toEqual(['front', 'back', 'up', 'down']);
    const validate = ajv.compile(add);
    expect(validate({ type: 'Button', x: 20, prop: ['fontSize=14'] })).toBe(true);
    expect(validate({ x: 20 })).toBe(false);

    const allowed = await connect(dir, ['--allow-run']);
    try {
      const run = (await allowed.listTools()).tools.find((t) => t.name === 'run');
      expect(run).toBeDefined();
      // The interpreter is the server's choice, not the model's.
      expect((run!.inputSchema as any).properties.python).toBeUndefined();
    } finally {
      await allowed.close();
    }
  });

  it('builds a two-form program through tool calls and reads it back', async () => {
    await ok('form_set', { form: 'Form1', title: '问候', width: 420, height: 260 });
    expect((await ok('widget_add', { type: 'Label', text: '你是谁？', x: 20, y: 20, w: 300, h: 30 })).name).toBe('Label1');
    expect((await ok('widget_add', { type: 'Entry', x: 20, y: 60, w: 200, h: 30 })).name).toBe('Entry1');
    const button = await ok('widget_add', { type: 'Button', text: '打招呼', x: 240, y: 60, prop: ['fontSize=14'] });
    expect(button.props.fontSize).toBe(14);
    const lines = await ok('run_commands', {
      commands: [
        'form add --name About --title 关于 --width 300 --height 200',
        'widget add --type Label --form About --text "Kelo 2" --x 20 --y 20',
        'event bind --widget Button1 --key click',
      ],
    });
    expect(lines.results.map((r: Envelope) => r.ok)).toEqual([true, true, true]);
    expect(lines.results[2].data.fn).toBe('Button1_click');

    // Every change is on disk at once, generated the way the command line does it.
    const files = readdirSync(dir);
    expect(files).toEqual(expect.arrayContaining(['main.py', 'Demo.py', 'Demo_cmd.py', 'About.py', 'About_cmd.py']));
    expect(readFileSync(join(dir, 'Demo_cmd.py'), 'utf8')).toContain('def Button1_click(');

    const written = await call('write_code', {
      rel: 'Demo_cmd.py',
      fn: 'Button1_click',
      code: 'name = Fun.get_text("Entry1")\nFun.set_text("Label1", "你好，" + name)',
    });
    expect(written.isError).toBeFalsy();
    expect(written.content[0].text).toMatch(/^替换函数体 Button1_click\(\) 于 Demo_cmd.py 第 \d+~\d+ 行$/);
    // A generated file would be rewritten by the next save: refused.
    const refused = await call('write_code', { rel: 'Demo.py', fn: 'x', code: 'pass' });
    expect(refused.isError).toBe(true);
    expect(refused.structuredContent!.error!.code).toBe('READONLY');

    // A later change keeps the user's code.
    await ok('widget_set', { widget: 'Label1', prop: ['fontBold=true'] });
    expect(readFileSync(join(dir, 'Demo_cmd.py'), 'utf8')).toContain('"你好，" + name');

    // Read back through tools and resources.
    const forms = await ok('form_list');
    expect(forms.forms.map((f: any) => [f.name, f.title, f.widgets])).toEqual([['Form1', '问候', 3], ['About', '关于', 1]]);
    const code = await call('read_code', { rel: 'Demo_cmd.py' });
    expect(code.content[0].text).toMatch(/^Demo_cmd.py（共 \d+ 行，本次第 1~\d+ 行）:\n/);
    expect(code.content[0].text).toContain('Fun.set_text("Label1", "你好，" + name)');

    const { resources } = await client.listResources();
    const uris = resources.map((r) => r.uri);
    expect(uris).toEqual(expect.arrayContaining(['kelo://project', 'kelo://file/Demo_cmd.py', 'kelo://file/About_cmd.py']));
    expect(uris.some((u) => u.includes('Demo.py'))).toBe(false);
    const doc = await client.readResource({ uri: 'kelo://project' });
    const project = JSON.parse((doc.contents[0] as any).text);
    expect(project.forms.map((f: any) => f.name)).toEqual(['Form1', 'About']);
    expect(project).toEqual(JSON.parse(readFileSync(join(dir, 'project.kelo.json'), 'utf8')));
    const handler = await client.readResource({ uri: 'kelo://file/Demo_cmd.py' });
    expect((handler.contents[0] as any).text).toBe(readFileSync(join(dir, 'Demo_cmd.py'), 'utf8'));
    await expect(client.readResource({ uri: 'kelo://file/../etc/passwd' })).rejects.toThrow();
  });

  it('leaves the folder byte-identical when a command fails, and forgets the half-done change', async () => {
    const before = folderState(dir);
    const failed = await call('run_commands', {
      commands: ['widget add --type Label --text 临时', 'widget set --widget Nope --x 1', 'form add --name Never'],
    });
    expect(failed.isError).toBe(true);
    const envelope = failed.structuredContent as any;
    expect(envelope.error.code).toBe('NO_WIDGET');
    expect(envelope.error.message).toContain('第 2 条命令失败');
    expect(envelope.results.map((r: Envelope) => r.ok)).toEqual([true, false]);
    expect(envelope.skipped).toEqual(['form add --name Never']);
    expect(folderState(dir)).toEqual(before);

    // One command that changes the project before it fails (the widget exists, its property not).
    const bad = await call('widget_add', { type: 'Label', text: '半个', prop: ['fontSize=big'] });
    expect(bad.structuredContent!.error!.code).toBe('BAD_PROP');
    // Unknown arguments are refused before anything runs.
    const unknown = await call('widget_add', { type: 'Label', colour: 'red' });
    expect(unknown.structuredContent!.error!.code).toBe('BAD_ARG');
    // Files named by a command stay inside the project.
    const outside = await call('run_commands', { commands: ['file write --rel leak.txt --from /etc/hostname'] });
    expect(outside.structuredContent!.error!.code).toBe('BAD_PATH');
    expect(folderState(dir)).toEqual(before);

    // The next successful change saves none of the failed ones.
    await ok('widget_add', { type: 'Label', form: 'About', text: '之后' });
    const labels = (await ok('widget_list')).widgets.map((w: any) => w.props?.text ?? w.name);
    const saved = readFileSync(join(dir, 'project.kelo.json'), 'utf8');
    expect(saved).toContain('之后');
    for (const ghost of ['临时', '半个', 'Never']) expect(saved).not.toContain(ghost);
    expect(labels.length).toBe(5);
  });

  it('sees a project another program saved while it was open', async () => {
    execFileSync(kelo, ['widget', 'add', '--type', 'Button', '--form', 'About', '--name', 'Outside', '--dir', dir]);
    const names = (await ok('widget_list', { form: 'About' })).widgets.map((w: any) => w.name);
    expect(names).toContain('Outside');
    await ok('widget_set', { widget: 'Outside', text: '外面加的' });
    expect(readFileSync(join(dir, 'project.kelo.json'), 'utf8')).toContain('外面加的');
  });

  it('gives a program that runs under Xvfb', async () => {
    // The handler against the generated form, without a main loop.
    await ok('file_write', {
      rel: 'probe.py',
      content: [
        'import tkinter as tk',
        'import Fun, theme, Demo, Demo_cmd',
        'root = tk.Tk()',
        'Fun.root = root',
        'theme.apply(root)',
        'Demo.build_form1(root)',
        'root.update()',
        'Fun.set_text("Entry1", "小明")',
        'Demo_cmd.Button1_click()',
        'print("LABEL=" + Fun.get_text("Label1"))',
        'root.destroy()',
      ].join('\n'),
    });
    const probe = execFileSync('xvfb-run', ['-a', python, 'probe.py'], { cwd: dir, timeout: 30_000 }).toString();
    expect(probe).toContain('LABEL=你好，小明');

    // The program itself starts and keeps running until it is stopped.
    const result = await new Promise<{ code: number | null; stderr: string; stopped: boolean }>((done) => {
      const child = spawn('xvfb-run', ['-a', python, 'main.py'], { cwd: dir, detached: true });
      let stderr = '';
      let stopped = false;
      child.stderr.on('data', (chunk) => (stderr += chunk));
      const timer = setTimeout(() => {
        stopped = true;
        process.kill(-child.pid!, 'SIGTERM');
      }, 5000);
      child.on('close', (code) => {
        clearTimeout(timer);
        done({ code, stderr, stopped });
      });
    });
    expect(result.stderr).toBe('');
    expect(result.stopped, `main.py ended by itself with ${result.code}`).toBe(true);
  });
});

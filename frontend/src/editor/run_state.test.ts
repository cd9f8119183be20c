// The page's console state around the host's console rules (faked here): pieces go through in
// arrival order with the carry the last one left, the list keeps 800 lines and one line per
// progress kind, and each kind of run ends with its own exit line.
import { beforeEach, describe, expect, it, vi } from 'vitest';

const sent: string[] = [];
vi.mock('../api/runner', () => ({
  // A stand-in for console_take: closes lines at "\n", keeps the rest open.
  consoleTake: async (stream: string, text: string, carry: { open: string; stream: string; cr: boolean }) => {
    await new Promise((r) => setTimeout(r, stream === 'stdout' && text.startsWith('slow') ? 20 : 0));
    const all = stream === 'close' ? `${carry.open}${carry.open ? '\n' : ''}` : carry.open + text + (stream === 'stdin' ? '\n' : '');
    const parts = all.split('\n');
    const open = parts.pop() ?? '';
    const lines = parts.map((p) => (p.startsWith('Collecting') ? { text: p, cls: 'group', group: 'collect' } : { text: p, cls: '' }));
    return { carry: { open, stream, cr: false }, lines, stops: [] };
  },
  debugCommand: async (cmd: string) => {
    sent.push(cmd);
  },
}));

const handlers: Record<string, (p: unknown) => void> = {};
vi.mock('../api/run_events', () => ({
  onRunOutput: (h: (p: unknown) => void) => ((handlers.output = h), () => undefined),
  onRunExit: (h: (p: unknown) => void) => ((handlers.exit = h), () => undefined),
}));

const { RunState, MAX_LINES } = await import('./run_state');

async function settle(): Promise<void> {
  await new Promise((r) => setTimeout(r, 60));
}

describe('run state', () => {
  beforeEach(() => {
    sent.length = 0;
  });

  it('keeps arrival order, the open prompt and the answer on one line, then the exit line', async () => {
    const run = new RunState();
    run.begin('run', '开始运行…');
    handlers.output({ stream: 'stdout', text: 'slow first\nname? ' });
    handlers.output({ stream: 'stdout', text: 'X' });
    await settle();
    expect(run.lines.map((l) => l.text)).toEqual(['开始运行…', 'slow first']);
    expect(run.waiting).toBe(true);
    await run.sendInput('Bo');
    expect(sent).toEqual(['Bo']);
    expect(run.lines.at(-1)?.text).toBe('name? XBo');
    handlers.exit({ code: 0 });
    await settle();
    expect(run.lines.at(-1)).toEqual({ text: '— 程序已退出（代码 0） —', cls: 'ok' });
    expect(run.running).toBe(false);
  });

  it('caps the list and updates progress lines in place', async () => {
    const run = new RunState();
    run.begin('run', 'start');
    handlers.output({ stream: 'stdout', text: 'Collecting a\n' + Array.from({ length: 900 }, (_, i) => `l${i}\n`).join('') + 'Collecting b\n' });
    await settle();
    expect(run.lines.length).toBe(MAX_LINES);
    expect(run.lines.at(-1)?.text).toBe('l899');
    // The progress line was updated where it first stood, so it aged out with its neighbours.
    expect(run.lines.filter((l) => l.cls === 'group')).toEqual([]);
  });

  it('ends a debug run with its own words, a missing code counting as a stop', async () => {
    const run = new RunState();
    run.begin('debug', 'dbg');
    handlers.exit({ code: null });
    await settle();
    expect(run.lines.at(-1)).toEqual({ text: '— 调试已停止 —', cls: 'sys' });
    expect(run.debugging).toBe(false);
  });
});

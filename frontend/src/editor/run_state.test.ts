// The page's console state around the host's console rules (faked here): pieces go through in
// arrival order with the carry the last one left, the list keeps 800 lines and one line per
// progress kind, and each kind of run ends with its own exit line.
import { beforeEach, describe, expect, it, vi } from 'vitest';

const sent: string[] = [];
// What the stand-in for explain_error answers, and the lines it was asked about.
const explained: string[][] = [];
let explainDelay = 0;
vi.mock('../api/runner', () => ({
  explainError: async (lines: string[]) => {
    explained.push(lines);
    await new Promise((r) => setTimeout(r, explainDelay));
    const last = [...lines].reverse().find((l) => l.startsWith('NameError'));
    return last ? { summary: last, type: 'NameError', message: '', explanation: 'x' } : null;
  },
  // A stand-in for console_take: closes lines at "\n", keeps the rest open.
  consoleTake: async (stream: string, text: string, carry: { open: string; stream: string; cr: boolean }) => {
    await new Promise((r) => setTimeout(r, stream === 'stdout' && text.startsWith('slow') ? 20 : 0));
    const all = stream === 'close' ? `${carry.open}${carry.open ? '\n' : ''}` : carry.open + text + (stream === 'stdin' ? '\n' : '');
    const parts = all.split('\n');
    const open = parts.pop() ?? '';
    const cls = (p: string) => (p.startsWith('Collecting') ? 'group' : stream === 'stderr' ? 'err' : '');
    const lines = parts.map((p) => (cls(p) === 'group' ? { text: p, cls: 'group', group: 'collect' } : { text: p, cls: cls(p) }));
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
    explained.length = 0;
    explainDelay = 0;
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

  it('explains an error once its lines settle, and drops an answer that a clear or a new run made stale', async () => {
    const run = new RunState();
    run.begin('run', 'start');
    handlers.output({ stream: 'stderr', text: 'Traceback (most recent call last):\n' });
    handlers.output({ stream: 'stderr', text: "NameError: name 'a' is not defined\n" });
    await new Promise((r) => setTimeout(r, 400));
    // Both chunks went in one request, after the last one.
    expect(explained).toHaveLength(1);
    expect(run.explanation?.summary).toBe("NameError: name 'a' is not defined");

    explainDelay = 50;
    const late = run.explain();
    run.clear();
    await late;
    expect(run.explanation).toBeNull();

    handlers.output({ stream: 'stderr', text: "NameError: name 'b' is not defined\n" });
    await new Promise((r) => setTimeout(r, 280));
    run.begin('run', 'again');
    await new Promise((r) => setTimeout(r, 100));
    expect(run.explanation).toBeNull();
  });
});

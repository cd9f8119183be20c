// The run console's state on the page: the lines of the tracked child's output (at most 800)
// and whether a program runs. The full console model (line classes, links, prompts) comes with
// the code and run tools; this keeps what the frame shows.
import { onRunExit, onRunOutput } from '../api/run_events';

export const MAX_LINES = 800;

export interface ConsoleLine {
  stream: 'stdout' | 'stderr' | 'info';
  text: string;
}

type Listener = () => void;

export class RunState {
  running = false;
  debugging = false;
  lines: ConsoleLine[] = [];
  private held: Partial<Record<'stdout' | 'stderr', string>> = {};
  private readonly listeners = new Set<Listener>();
  private readonly unsubscribe: Array<() => void> = [];

  constructor() {
    this.unsubscribe.push(
      onRunOutput((p) => this.take(p.stream, p.text)),
      onRunExit((p) => this.exit(p.code)),
    );
  }

  subscribe(l: Listener): () => void {
    this.listeners.add(l);
    return () => {
      this.listeners.delete(l);
    };
  }

  private changed(): void {
    for (const l of [...this.listeners]) l();
  }

  push(stream: ConsoleLine['stream'], text: string): void {
    this.lines = [...this.lines, { stream, text }].slice(-MAX_LINES);
    this.changed();
  }

  start(info: string, debugging = false): void {
    this.running = true;
    this.debugging = debugging;
    this.push('info', info);
  }

  // Output arrives in chunks: whole lines are added, an open line is held for the next chunk.
  private take(stream: 'stdout' | 'stderr', text: string): void {
    const all = (this.held[stream] ?? '') + text.replace(/\r\n/g, '\n');
    const parts = all.split('\n');
    this.held[stream] = parts.pop() ?? '';
    if (parts.length === 0) {
      this.changed();
      return;
    }
    this.lines = [...this.lines, ...parts.map((p) => ({ stream, text: p }))].slice(-MAX_LINES);
    this.changed();
  }

  private exit(code: number | null): void {
    for (const stream of ['stdout', 'stderr'] as const) {
      if (this.held[stream]) this.lines = [...this.lines, { stream, text: this.held[stream]! }];
      this.held[stream] = '';
    }
    this.running = false;
    this.debugging = false;
    this.onExit?.(code);
    this.changed();
  }

  onExit: ((code: number | null) => void) | null = null;

  clear(): void {
    this.lines = [];
    this.changed();
  }

  dispose(): void {
    for (const u of this.unsubscribe.splice(0)) u();
    this.listeners.clear();
  }
}

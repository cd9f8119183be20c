// The run console's state on the page. The console rules (line breaks, classes, escape codes,
// stop records, traceback links) are the host's: every output chunk goes through `console_take`
// in arrival order and the page keeps what it answers, at most 800 closed lines plus the open
// line that stands for an input prompt.
import {
  consoleTake,
  debugCommand,
  type ConsoleCarry,
  type ConsoleLineOut,
  type DebugStop,
} from '../api/runner';
import { onRunExit, onRunOutput } from '../api/run_events';
import { t } from '../i18n';

export const MAX_LINES = 800;

export type RunMode = 'idle' | 'run' | 'debug';
export type { ConsoleLineOut as ConsoleLine, DebugStop };

type Listener = () => void;

const EMPTY_CARRY: ConsoleCarry = { open: '', stream: '', cr: false };

export class RunState {
  mode: RunMode = 'idle';
  running = false;
  debugging = false;
  /** Where the debugged program stands, or null while it runs between stops. */
  stop: DebugStop | null = null;
  lines: ConsoleLineOut[] = [];
  /** The project folder and its generated files, for traceback links. */
  dir = '';
  generated: string[] = [];
  /** Called for every stop record, in a debug run or not. */
  onStop: ((stop: DebugStop) => void) | null = null;
  onExit: ((code: number | null) => void) | null = null;

  private carry: ConsoleCarry = { ...EMPTY_CARRY };
  // Pieces of input are handled one after the other: each needs the carry the last one left.
  private queue: Promise<void> = Promise.resolve();
  private generation = 0;
  private readonly listeners = new Set<Listener>();
  private readonly unsubscribe: Array<() => void> = [];

  constructor() {
    this.unsubscribe.push(
      onRunOutput((p) => this.enqueue(p.stream, p.text)),
      onRunExit((p) => this.enqueueExit(p.code)),
    );
  }

  /** The unfinished line: the program's prompt while it waits for input. */
  get open(): string {
    return this.carry.open;
  }

  get openCls(): string {
    return this.carry.stream === 'stderr' ? 'err' : '';
  }

  /** True while a running program has printed a prompt without a line break. */
  get waiting(): boolean {
    return this.running && this.carry.open !== '';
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

  private append(lines: ConsoleLineOut[]): void {
    if (lines.length === 0) return;
    const next = [...this.lines];
    for (const line of lines) {
      // A progress line replaces the earlier line of its kind.
      const same = line.cls === 'group' ? next.findIndex((l) => l.cls === 'group' && l.group === line.group) : -1;
      if (same >= 0) next[same] = line;
      else next.push(line);
    }
    this.lines = next.length > MAX_LINES ? next.slice(next.length - MAX_LINES) : next;
  }

  push(text: string, cls = 'sys'): void {
    this.append([{ text, cls }]);
    this.changed();
  }

  /** A run or debug run begins: the console is replaced by its start line. */
  begin(mode: 'run' | 'debug', first: string): void {
    this.generation++;
    this.queue = Promise.resolve();
    this.carry = { ...EMPTY_CARRY };
    this.lines = [{ text: first, cls: 'sys' }];
    this.mode = mode;
    this.running = true;
    this.debugging = mode === 'debug';
    this.stop = null;
    this.changed();
  }

  /** A start that failed: its error line, and back to idle. */
  failed(message: string): void {
    this.push(message, 'err');
    this.mode = 'idle';
    this.running = false;
    this.debugging = false;
    this.changed();
  }

  private enqueue(stream: 'stdout' | 'stderr' | 'stdin' | 'close', text: string): Promise<void> {
    const generation = this.generation;
    this.queue = this.queue.then(async () => {
      if (generation !== this.generation) return;
      try {
        const taken = await consoleTake(stream, text, this.carry, this.dir, this.generated);
        if (generation !== this.generation) return;
        this.carry = taken.carry;
        this.append(taken.lines);
        for (const stop of taken.stops) {
          this.stop = stop;
          this.onStop?.(stop);
        }
      } catch {
        // Outside the host (a preview) the text is shown as it came.
        if (stream !== 'close') this.append(text.split('\n').filter((l) => l !== '').map((l) => ({ text: l, cls: stream === 'stderr' ? 'err' : '' })));
      }
      this.changed();
    });
    return this.queue;
  }

  private enqueueExit(code: number | null): void {
    void this.enqueue('close', '').then(() => this.exit(code));
  }

  private exit(code: number | null): void {
    if (this.mode === 'idle') return;
    const value = typeof code === 'number' ? code : 1;
    if (this.mode === 'debug') {
      this.append([value === 0 ? { text: t('debug.finished'), cls: 'ok' } : { text: t('debug.stopped'), cls: 'sys' }]);
    } else {
      this.append([{ text: t('run.exited', String(value)), cls: value === 0 ? 'ok' : 'sys' }]);
    }
    this.mode = 'idle';
    this.running = false;
    this.debugging = false;
    this.stop = null;
    this.onExit?.(code);
    this.changed();
  }

  /** A line typed into the console: echoed after the prompt, then sent to the program. */
  async sendInput(text: string): Promise<void> {
    await this.enqueue('stdin', text);
    await debugCommand(text);
  }

  /** A debugger command; the stop is left until the next record arrives. */
  async command(cmd: 'c' | 'n' | 's' | 'r' | 'q'): Promise<void> {
    await debugCommand(cmd);
    this.stop = null;
    this.changed();
  }

  /** Closed lines and the open line, as the copy button takes them. */
  text(): string {
    const all = this.lines.map((l) => l.text);
    if (this.carry.open) all.push(this.carry.open);
    return all.join('\n');
  }

  clear(): void {
    this.lines = [];
    this.carry = { ...this.carry, open: '' };
    this.changed();
  }

  dispose(): void {
    for (const u of this.unsubscribe.splice(0)) u();
    this.listeners.clear();
  }
}

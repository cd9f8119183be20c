// The run console's state on the page. The console rules (line breaks, classes, escape codes,
// stop records, traceback links) are the host's: every output chunk goes through `console_take`
// in arrival order and the page keeps what it answers, at most 800 closed lines plus the open
// line that stands for an input prompt.
import {
  consoleTake,
  debugCommand,
  explainError,
  type ConsoleCarry,
  type ConsoleLineOut,
  type DebugStop,
  type ErrorExplanation,
} from '../api/runner';
import { onRunExit, onRunOutput } from '../api/run_events';
import { getLang, t } from '../i18n';

export const MAX_LINES = 800;
// Error lines come in several chunks: the explanation is asked for once they settle.
const EXPLAIN_DELAY_MS = 250;

export type RunMode = 'idle' | 'run' | 'debug';
export type { ConsoleLineOut as ConsoleLine, DebugStop, ErrorExplanation };

type Listener = () => void;

const EMPTY_CARRY: ConsoleCarry = { open: '', stream: '', cr: false };

export class RunState {
  mode: RunMode = 'idle';
  running = false;
  debugging = false;
  /** Where the debugged program stands, or null while it runs between stops. */
  stop: DebugStop | null = null;
  lines: ConsoleLineOut[] = [];
  /** The last error in the output, explained; shown under the output until the next run. */
  explanation: ErrorExplanation | null = null;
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
  private explainTimer: ReturnType<typeof setTimeout> | null = null;
  private explainSeq = 0;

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
    this.explanation = null;
    this.explainSeq++;
    this.cancelExplain();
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
        if (taken.lines.some((l) => l.cls === 'err')) this.scheduleExplain();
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
    void this.enqueue('close', '').then(() => {
      this.exit(code);
      // A program that failed has printed its error by now.
      if (this.lines.some((l) => l.cls === 'err')) void this.explain();
    });
  }

  private cancelExplain(): void {
    if (this.explainTimer) clearTimeout(this.explainTimer);
    this.explainTimer = null;
  }

  private scheduleExplain(): void {
    this.cancelExplain();
    this.explainTimer = setTimeout(() => void this.explain(), EXPLAIN_DELAY_MS);
  }

  /** Asks the host to explain the last error in the output; nothing changes when there is none. */
  async explain(): Promise<void> {
    this.cancelExplain();
    const seq = ++this.explainSeq;
    const texts = this.lines.map((l) => l.text);
    try {
      const found = await explainError(texts, getLang(), this.dir, this.generated);
      // A newer request, a clear or a new run makes this answer stale.
      if (seq !== this.explainSeq || !found) return;
      if (found.summary === this.explanation?.summary && found.site?.line === this.explanation?.site?.line) return;
      this.explanation = found;
      this.changed();
    } catch {
      // Outside the host there is no explanation to give.
    }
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
    this.explainSeq++;
    this.cancelExplain();
    this.explanation = null;
    this.lines = [];
    this.carry = { ...this.carry, open: '' };
    this.changed();
  }

  dispose(): void {
    this.cancelExplain();
    for (const u of this.unsubscribe.splice(0)) u();
    this.listeners.clear();
  }
}

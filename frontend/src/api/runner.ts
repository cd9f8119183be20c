// The tracked child (run, debug, input lines, stop) and detached children.
import { deliver, inHost, invokeCmd } from './transport';

const PREVIEW_NOTICE = '（浏览器预览模式）Python 进程未真正启动\n';

// Outside the host nothing can run: the console hears a notice and an end instead.
function previewRun(): number {
  deliver('run:output', { stream: 'stderr', text: PREVIEW_NOTICE });
  deliver('run:exit', { code: null });
  return 0;
}

/** Starts `python entry args…` in `dir` as the tracked child; resolves with its process id. */
export async function runProject(
  dir: string,
  python: string,
  entry = 'main.py',
  args: string[] = [],
): Promise<number> {
  if (!inHost()) return previewRun();
  return invokeCmd<number>('run_project', { dir, python, entry, args });
}

/** Starts a child nobody tracks, its output going to `log` (default dir/_detached.log). */
export async function spawnDetached(
  python: string,
  dir: string,
  script: string,
  args: string[] = [],
  log: string | null = null,
): Promise<number> {
  if (!inHost()) throw new Error(PREVIEW_NOTICE.trim());
  return invokeCmd<number>('spawn_detached', { python, dir, script, args, log });
}

/** Writes the tracer, its entry and the breakpoint table into dir/.kelo and runs the entry as
 *  the tracked child. Without `breakpoints` the host takes the open project's. */
export async function debugRun(dir: string, python: string, breakpoints?: Record<string, number[]>): Promise<number> {
  if (!inHost()) return previewRun();
  return invokeCmd<number>('debug_run', breakpoints ? { dir, python, breakpoints } : { dir, python });
}

/** The open line a console carries from one piece of input to the next. */
export interface ConsoleCarry {
  open: string;
  stream: string;
  cr: boolean;
}

export interface ConsoleLineOut {
  text: string;
  /** '' (output), 'err', 'warn', 'sys', 'ok', 'stdin', 'group' */
  cls: string;
  group?: string;
  link?: { rel: string; line: number };
}

export interface DebugStop {
  file: string | null;
  line: number;
  func: string;
  vars: Record<string, string>;
}

export interface ConsoleTaken {
  carry: ConsoleCarry;
  lines: ConsoleLineOut[];
  stops: DebugStop[];
}

/** One piece of console input through the console rules of the host: output chunks ("stdout",
 *  "stderr"), a typed line ("stdin") or the end ("close"). */
export async function consoleTake(
  stream: 'stdout' | 'stderr' | 'stdin' | 'close',
  text: string,
  carry: ConsoleCarry,
  dir = '',
  generated: string[] = [],
): Promise<ConsoleTaken> {
  return invokeCmd<ConsoleTaken>('console_take', { stream, text, carry, dir, generated });
}

/** The last error of the console's lines, explained in `lang`, with the innermost frame in the
 *  user's own files; null when the lines hold no error. */
export interface ErrorExplanation {
  summary: string;
  type: string;
  message: string;
  /** Empty for errors the explanation table has nothing to say about. */
  explanation: string;
  site?: { rel: string; line: number };
}

export async function explainError(
  lines: string[],
  lang: string,
  dir = '',
  generated: string[] = [],
): Promise<ErrorExplanation | null> {
  return invokeCmd<ErrorExplanation | null>('explain_error', { lines, lang, dir, generated });
}

/** Sends one line to the tracked child's input (console input, debugger commands). */
export async function debugCommand(cmd: string): Promise<void> {
  if (!inHost()) throw new Error('进程没有在运行');
  await invokeCmd('debug_command', { cmd });
}

/** Ends the tracked child and everything it started; "run:exit" with code -1 follows. */
export async function stopProject(): Promise<void> {
  if (!inHost()) {
    deliver('run:exit', { code: -1 });
    return;
  }
  await invokeCmd('stop_project');
}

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

/** Runs the debugger helper .kelo/debug_main.py of the project as the tracked child. */
export async function debugRun(dir: string, python: string): Promise<number> {
  if (!inHost()) return previewRun();
  return invokeCmd<number>('debug_run', { dir, python });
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

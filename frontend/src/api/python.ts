// Python interpreters, virtual environments, packages and the one-shot check run.
import { onRunExit, onRunOutput } from './run_events';
import { deliver, inHost, invokeCmd, listen } from './transport';

export interface PythonInfo {
  path: string;
  version: string;
  hasTkinter: boolean;
  envKind?: 'venv' | 'conda';
  envName?: string;
}

export interface AiCheckResult {
  stdout: string;
  stderr: string;
  code: number | null;
  timedOut: boolean;
}

export type PipFailureKind = 'no-distribution' | 'permission' | 'network' | 'other';

export interface PipRetryStep {
  label: string;
  extraArgs: string[];
}

export interface PipRetryPlan {
  kind: PipFailureKind;
  steps: PipRetryStep[];
}

/** The key under which two spellings of one interpreter path are the same. */
export function pythonPathKey(path: string): string {
  let key = path.replace(/\//g, '\\');
  if (key.startsWith('\\\\?\\')) key = key.slice(4);
  key = key.replace(/\\+$/, '');
  return key.toLowerCase();
}

/** The first record of each interpreter, in the given order. */
export function dedupePythons(list: PythonInfo[]): PythonInfo[] {
  const seen = new Set<string>();
  return list.filter((p) => {
    const key = pythonPathKey(p.path);
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

/** Interpreters of this machine, the preferred one and environments under `roots` first. */
export async function detectPythons(preferred: string, roots: string[] = []): Promise<PythonInfo[]> {
  if (!inHost()) return [];
  return dedupePythons(await invokeCmd<PythonInfo[]>('detect_pythons', { preferred, roots }));
}

/** Runs the interpreter the user named; rejects with what is wrong with it, in `lang`. */
export function checkPython(path: string, lang: string): Promise<PythonInfo> {
  return invokeCmd<PythonInfo>('check_python', { path, lang });
}

/** Creates (or reuses) the environment parent/name; resolves with its interpreter. */
export function createVenv(basePython: string, parent: string, name: string): Promise<string> {
  return invokeCmd<string>('create_venv', { basePython, parent, name });
}

/** Starts pip as the tracked child; its "run:exit" code tells the outcome. */
export async function pipInstall(python: string, pkg: string, dir: string, extraArgs: string[] = []): Promise<number> {
  if (!inHost()) {
    deliver('run:output', { stream: 'stderr', text: '（浏览器预览模式）Python 进程未真正启动\n' });
    deliver('run:exit', { code: null });
    return 0;
  }
  const args: Record<string, unknown> = { python, pkg, dir };
  if (extraArgs.length) args.extraArgs = extraArgs;
  return invokeCmd<number>('pip_install', args);
}

export async function hasModule(python: string, module: string): Promise<boolean> {
  if (!inHost()) return false;
  return invokeCmd<boolean>('has_python_module', { python, module });
}

export type PipBlocker = '' | 'broken' | 'no-pip' | 'system';

/** Whether pip can install into `python`; `reason` says why not. */
export async function pipCanInstall(python: string): Promise<{ ok: boolean; reason: PipBlocker }> {
  if (!inHost()) return { ok: false, reason: 'broken' };
  return invokeCmd('pip_can_install', { python });
}

export async function hasPyInstaller(python: string): Promise<boolean> {
  if (!inHost()) return false;
  return invokeCmd<boolean>('has_pyinstaller', { python });
}

export interface DownloadProgress {
  received: number;
  total: number;
}

/** Downloads the installer of `version`, reporting only that download's progress; `lang` is the
 *  language of the host's answer where it downloads nothing. */
export async function downloadPythonInstaller(
  version: string,
  lang: string,
  onProgress?: (progress: DownloadProgress) => void,
): Promise<string> {
  const off = listen('python-download', (p) => {
    const e = p as { version?: string; received: number; total: number };
    if (e.version === version) onProgress?.({ received: e.received, total: e.total });
  });
  try {
    return await invokeCmd<string>('download_python_installer', { version, lang });
  } finally {
    off();
  }
}

/** Runs a downloaded installer; resolves with its exit code. */
/** `lang` is the language of the host's answer where it installs nothing. */
export function installPythonInstaller(path: string, lang: string): Promise<number> {
  return invokeCmd<number>('install_python_installer', { path, lang });
}

export async function downloadRustupInstaller(onProgress?: (progress: DownloadProgress) => void): Promise<string> {
  const off = listen('rust-download', (p) => onProgress?.(p as DownloadProgress));
  try {
    return await invokeCmd<string>('download_rustup_installer');
  } finally {
    off();
  }
}

/** Runs the downloaded toolchain installer; a non-zero exit is a failure. */
export async function installRustupInstaller(path: string): Promise<void> {
  const code = await invokeCmd<number>('install_rustup_installer', { path });
  if (code !== 0) throw new Error(`rustup 安装未完成（退出码 ${code}）`);
}

/** Runs `script` once in `dir` (at most 25 s) and answers what it printed. */
export function aiCheck(python: string, dir: string, script: string): Promise<AiCheckResult> {
  return invokeCmd<AiCheckResult>('ai_check', { python, dir, script });
}

/** The class of a failed install's error output and the retries that fit it. */
export function pipRetryPlan(pkg: string, log: string): Promise<PipRetryPlan> {
  return invokeCmd<PipRetryPlan>('pip_retry_plan', { pkg, log });
}

/** Runs one pip install and waits for its end; resolves with the exit code and all its output. */
export async function pipInstallAndWait(
  python: string,
  pkg: string,
  dir: string,
  extraArgs: string[] = [],
): Promise<{ code: number | null; output: string }> {
  let output = '';
  let finish: (code: number | null) => void = () => {};
  const exited = new Promise<number | null>((resolve) => (finish = resolve));
  const offOutput = onRunOutput((p) => {
    output += p.text;
  });
  const offExit = onRunExit((p) => finish(p.code));
  try {
    await pipInstall(python, pkg, dir, extraArgs);
    return { code: await exited, output };
  } finally {
    offOutput();
    offExit();
  }
}

export interface PipInstallOutcome {
  ok: boolean;
  /** Class of the first failure; null when the first attempt succeeded. */
  kind: PipFailureKind | null;
  /** Output of every attempt, for the user or the assistant. */
  output: string;
}

/**
 * Installs `pkg`, and after a failure tries the retries that fit its class one after another
 * until one succeeds. `onStep` announces each retry (1-based, of `total`). A stopped install
 * (exit -1) is not retried.
 */
export async function pipInstallWithRetry(
  python: string,
  pkg: string,
  dir: string,
  extraArgs: string[] = [],
  onStep?: (step: number, total: number, label: string) => void,
): Promise<PipInstallOutcome> {
  let run = await pipInstallAndWait(python, pkg, dir, extraArgs);
  if (run.code === 0) return { ok: true, kind: null, output: run.output };
  let output = run.output;
  if (run.code === -1) return { ok: false, kind: null, output };
  const plan = await pipRetryPlan(pkg, run.output);
  for (let i = 0; i < plan.steps.length; i++) {
    const step = plan.steps[i];
    onStep?.(i + 1, plan.steps.length, step.label);
    run = await pipInstallAndWait(python, pkg, dir, [...extraArgs, ...step.extraArgs]);
    output += run.output;
    if (run.code === 0) return { ok: true, kind: plan.kind, output };
    if (run.code === -1) break;
  }
  return { ok: false, kind: plan.kind, output };
}

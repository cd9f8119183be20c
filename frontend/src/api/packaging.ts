// Packaging: the secret scan, the build driver run as the tracked child, its progress bar, and
// the direct packager command line.
import { invokeCmd } from './transport';

export interface SecretHit {
  rel: string;
  /** The kind of hit; never the value. */
  reason: string;
  /** A secret file by its name (only those can be moved out automatically). */
  byName: boolean;
}

export interface PublishOptions {
  name?: string;
  version?: string;
  desc?: string;
  tool?: 'pyinstaller' | 'nuitka';
  compiler?: 'mingw64' | 'msvc';
  onefile?: boolean;
  console?: boolean;
  upx?: boolean;
  excludes?: string;
  icon?: string;
  outdir?: string;
  bundleFiles?: string[];
  encrypt?: boolean;
  pure?: boolean;
  packages?: string;
}

export type StartPublishResult =
  | { pid: number; output: string; entry: string; tool: string }
  | { blocked: SecretHit[]; movable: boolean; message?: string };

export interface PublishProgress {
  percent: number;
  stage: string;
  failed: boolean;
  done: boolean;
  step: number;
  steps: number;
}

/** A file the dialog offers to bundle; encrypted containers are always bundled. */
export interface BundleFile {
  rel: string;
  size: number;
  encrypted: boolean;
}

export function publishBundleList(dir: string): Promise<BundleFile[]> {
  return invokeCmd<BundleFile[]>('publish_bundle_list', { dir });
}

export function publishScan(dir: string): Promise<{ hits: SecretHit[]; movable: boolean }> {
  return invokeCmd('publish_scan', { dir });
}

/** Moves files into .kelo/_moved_{time}/; answers that folder (project-relative). */
export function publishMoveSecrets(dir: string, rels: string[]): Promise<{ folder: string }> {
  return invokeCmd('publish_move_secrets', { dir, rels });
}

/** Saves the open project and starts the build driver, or answers the secret files in the way. */
export function startPublish(python: string, options: PublishOptions): Promise<StartPublishResult> {
  return invokeCmd<StartPublishResult>('start_publish', { python, options });
}

/** The bar after one batch of the driver's output (null: the starting state). */
export function publishProgress(progress: PublishProgress | null, text: string): Promise<PublishProgress> {
  return invokeCmd<PublishProgress>('publish_progress', progress ? { progress, text } : { text });
}

/** The packager started directly (no driver): its process id. */
export function publishProject(
  dir: string,
  python: string,
  options: PublishOptions = {},
): Promise<number> {
  return invokeCmd<number>('publish_project', {
    dir,
    python,
    name: options.name ?? 'MyApp',
    onefile: options.onefile ?? false,
    noconsole: !(options.console ?? false),
    icon: options.icon ?? '',
    outdir: options.outdir ?? 'dist',
    tool: options.tool ?? 'pyinstaller',
    version: options.version ?? '1.0.0',
    desc: options.desc ?? '',
    upx: options.upx ?? true,
    excludes: options.excludes ?? '',
    compiler: options.compiler ?? 'mingw64',
  });
}

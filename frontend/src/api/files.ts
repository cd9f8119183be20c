// Project files: the one-call project write, single files as text or bytes, folder listings for
// the file tree, the resource folder, renames, deletes and copies, and handing paths and links to
// the desktop. Outside the host (a plain browser preview) the files live in an in-memory map;
// `setFsBackend` lets a caller take the file operations over.
import { inHost, invokeCmd } from './transport';

export interface DirEntry {
  name: string;
  /** The listed folder's rel + "/" + name, or the bare name when the base itself is listed. */
  rel: string;
  isDir: boolean;
  size: number;
  /** Last change in milliseconds since 1970 (absent outside the host). */
  mtime?: number;
}

export interface AssetEntry {
  name: string;
  /** "Resources/" + name. */
  rel: string;
  size: number;
}

/** One file of a project write: a path below the project folder and its text. */
export interface OutFile {
  rel: string;
  content: string;
}

/** An object that takes the file operations over (tests, previews, other storage). */
export interface FsBackend {
  probeProject?(dir: string): Promise<unknown>;
  writeProject(base: string, files: OutFile[]): Promise<void>;
  readText(path: string): Promise<string>;
  writeText(path: string, content: string): Promise<void>;
  readFileBytes(path: string): Promise<Uint8Array>;
  writeFileBytes(path: string, data: Uint8Array | number[]): Promise<void>;
  pathExists(path: string): Promise<boolean>;
  projectFileExists(base: string, rel: string): Promise<boolean>;
  mkdir(path: string): Promise<void>;
  listDir(base: string, rel: string): Promise<DirEntry[]>;
  removePath(path: string): Promise<void>;
  renamePath?(oldPath: string, newPath: string): Promise<void>;
  copyTree?(src: string, dst: string): Promise<number>;
}

let installed: FsBackend | null = null;
let memory: MemoryFs | null = null;

/** Installs (or, with null, removes) the object that takes the file operations over. */
export function setFsBackend(backend: FsBackend | null): void {
  installed = backend;
}

/** The installed backend, else the in-memory one outside the host, else null (the host). */
export function fsBackend(): FsBackend | null {
  if (installed) return installed;
  return inHost() ? null : previewFs();
}

/** The in-memory file system used outside the host. */
export function previewFs(): MemoryFs {
  if (!memory) memory = new MemoryFs();
  return memory;
}

// ---------------------------------------------------------------- the file commands

export function pathExists(path: string): Promise<boolean> {
  const b = fsBackend();
  return b ? b.pathExists(path) : invokeCmd<boolean>('path_exists', { path });
}

export function projectFileExists(base: string, rel: string): Promise<boolean> {
  const b = fsBackend();
  return b ? b.projectFileExists(base, rel) : invokeCmd<boolean>('project_file_exists', { base, rel });
}

/** Creates the folder and its missing parents. */
export async function mkdir(path: string): Promise<void> {
  const b = fsBackend();
  if (b) return b.mkdir(path);
  await invokeCmd('ensure_dir', { path });
}

export function readText(path: string): Promise<string> {
  const b = fsBackend();
  return b ? b.readText(path) : invokeCmd<string>('read_text', { path });
}

export async function writeText(path: string, content: string): Promise<void> {
  const b = fsBackend();
  if (b) return b.writeText(path, content);
  await invokeCmd('write_text', { path, content });
}

export async function readFileBytes(path: string): Promise<Uint8Array> {
  const b = fsBackend();
  if (b) return b.readFileBytes(path);
  return Uint8Array.from(await invokeCmd<number[]>('read_file_bytes', { path }));
}

export async function writeFileBytes(path: string, data: Uint8Array | number[]): Promise<void> {
  const b = fsBackend();
  if (b) return b.writeFileBytes(path, data);
  await invokeCmd('write_file_bytes', { path, data: Array.from(data) });
}

/** Writes all files of a project in one call (each through a temporary file and a rename). */
export async function writeProject(base: string, files: OutFile[]): Promise<void> {
  const b = fsBackend();
  if (b) return b.writeProject(base, files);
  await invokeCmd('write_project', { base, files: files.map((f) => ({ rel: f.rel, content: f.content })) });
}

export function listDir(base: string, rel: string): Promise<DirEntry[]> {
  const b = fsBackend();
  return b ? b.listDir(base, rel) : invokeCmd<DirEntry[]>('list_dir', { base, rel });
}

export async function removePath(path: string): Promise<void> {
  const b = fsBackend();
  if (b) return b.removePath(path);
  await invokeCmd('remove_path', { path });
}

export async function renamePath(oldPath: string, newPath: string): Promise<void> {
  const b = installed?.renamePath ? installed : inHost() ? null : previewFs();
  if (b?.renamePath) return b.renamePath(oldPath, newPath);
  await invokeCmd('rename_path', { old: oldPath, new: newPath });
}

/** Copies a folder tree to a new folder; answers the bytes copied. */
export function copyProjectTree(src: string, dst: string): Promise<number> {
  const b = installed?.copyTree ? installed : inHost() ? null : previewFs();
  if (b?.copyTree) return b.copyTree(src, dst);
  return invokeCmd<number>('copy_project_tree', { src, dst });
}

/** Copies files into dir/Resources; answers their new "Resources/…" paths. */
export function importAssets(dir: string, files: string[]): Promise<string[]> {
  return inHost() ? invokeCmd<string[]>('import_assets', { dir, files }) : previewFs().importFiles(dir, files, true);
}

/** Copies files into dir itself; answers their new names. */
export function importFilesTo(dir: string, files: string[]): Promise<string[]> {
  return inHost() ? invokeCmd<string[]>('import_files_to', { dir, files }) : previewFs().importFiles(dir, files, false);
}

export function listAssets(dir: string): Promise<AssetEntry[]> {
  return inHost() ? invokeCmd<AssetEntry[]>('list_assets', { dir }) : previewFs().listAssets(dir);
}

/** A piece of code the user saved under a name ("my functions"). */
export interface MyFunction {
  name: string;
  code: string;
}

/** The project's saved snippets (dir/.kelo/functions.json), after saving or removing one. */
export function myFunctions(dir: string, op: 'list' | 'save' | 'remove', name = '', code = ''): Promise<MyFunction[]> {
  return invokeCmd<MyFunction[]>('my_functions', { dir, op, name, code });
}

export async function deleteAsset(dir: string, rel: string): Promise<void> {
  if (!inHost()) return previewFs().deleteAsset(dir, rel);
  await invokeCmd('delete_asset', { dir, rel });
}

/** Opens a file or folder with its associated program (not awaited). */
export async function openPath(path: string): Promise<void> {
  if (!inHost()) throw new Error('（浏览器预览模式）无法打开本机文件');
  await invokeCmd('open_path', { path });
}

/** Shows the path (or its nearest existing folder) in the file manager. */
export async function openInExplorer(path: string): Promise<void> {
  if (!inHost()) throw new Error('（浏览器预览模式）无法打开文件管理器');
  await invokeCmd('open_in_explorer', { path });
}

/** Opens an http(s) link in the default browser. */
export async function openUrl(url: string): Promise<void> {
  if (!inHost()) {
    if (!url.startsWith('http://') && !url.startsWith('https://')) throw new Error('只允许 http/https 链接');
    window.open(url, '_blank', 'noopener');
    return;
  }
  await invokeCmd('open_url', { url });
}

// ---------------------------------------------------------------- pickers

interface WebkitWindow {
  webkit?: { messageHandlers?: { kelo?: unknown } };
}

// Only the window has native pickers; in serve mode the host answers null and a plain browser
// has no host at all: both ask for a typed path instead.
export function hasNativePickers(): boolean {
  return inHost() && typeof window !== 'undefined' && !!(window as unknown as WebkitWindow).webkit?.messageHandlers?.kelo;
}

function typedPath(title: string, defaultPath?: string): string | null {
  if (typeof window === 'undefined' || typeof window.prompt !== 'function') return null;
  const text = window.prompt(title, defaultPath ?? '');
  const path = text?.trim();
  return path ? path : null;
}

interface PickFilter {
  name: string;
  extensions: string[];
}

function filtersFor(extensions?: string[]): PickFilter[] {
  const list = (extensions ?? []).map((e) => e.replace(/^\*?\./, '')).filter((e) => e !== '');
  return list.length ? [{ name: list.join('/'), extensions: list }] : [];
}

/** A folder chosen by the user, or null when cancelled. */
export async function pickDirectory(title: string): Promise<string | null> {
  if (!hasNativePickers()) return typedPath(title);
  return invokeCmd<string | null>('pick_directory', { title });
}

/** One file chosen by the user, or null when cancelled. `defaultPath` seeds a typed path. */
export async function pickFile(title: string, extensions?: string[], defaultPath?: string): Promise<string | null> {
  if (!hasNativePickers()) return typedPath(title, defaultPath);
  return invokeCmd<string | null>('pick_files', { title, filters: filtersFor(extensions), multiple: false });
}

/** Files chosen by the user; empty when cancelled. A typed answer may list paths on lines. */
export async function pickFiles(title: string, extensions?: string[], defaultPath?: string): Promise<string[]> {
  if (!hasNativePickers()) {
    const typed = typedPath(title, defaultPath);
    return typed ? typed.split(/\r?\n/).map((p) => p.trim()).filter((p) => p !== '') : [];
  }
  return (await invokeCmd<string[] | null>('pick_files', { title, filters: filtersFor(extensions), multiple: true })) ?? [];
}

/**
 * An interpreter chosen by the user. On Windows the picker shows "python.exe" files; elsewhere
 * interpreters have no extension, so nothing is filtered.
 */
export async function pickPythonExe(title: string): Promise<string | null> {
  if (!hasNativePickers()) return typedPath(title);
  const windows = typeof navigator !== 'undefined' && /Windows/i.test(navigator.userAgent);
  const filters = windows ? [{ name: 'python.exe', extensions: ['exe'] }] : [];
  return invokeCmd<string | null>('pick_files', { title, filters, multiple: false });
}

// ---------------------------------------------------------------- the in-memory file system

const SKIPPED_FOLDERS = new Set(['dist', 'build', 'BackUp', '__pycache__', 'node_modules']);
const encoder = new TextEncoder();
const decoder = new TextDecoder();

function norm(path: string): string {
  let p = path.replace(/\\/g, '/').replace(/\/{2,}/g, '/');
  if (p.length > 1) p = p.replace(/\/+$/, '');
  return p;
}

function join(base: string, rel: string): string {
  const b = norm(base);
  const r = norm(rel).replace(/^\/+/, '');
  if (!r) return b;
  return b ? `${b.replace(/\/$/, '')}/${r}` : r;
}

function parentOf(path: string): string {
  const i = path.lastIndexOf('/');
  return i <= 0 ? (i === 0 ? '/' : '') : path.slice(0, i);
}

function baseName(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

// The project rule for a `rel`: no "..", no leading separator, no drive letter, no NUL.
function relRefused(rel: string): boolean {
  const r = rel.replace(/\\/g, '/');
  return r.includes('..') || r.startsWith('/') || /^[A-Za-z]:/.test(r) || r.includes('\0');
}

const byLowerName = <T extends { name: string }>(a: T, b: T): number => {
  const x = a.name.toLowerCase();
  const y = b.name.toLowerCase();
  return x < y ? -1 : x > y ? 1 : 0;
};

/** Files and folders kept in memory under forward-slash paths, with the host's rules. */
export class MemoryFs implements FsBackend {
  readonly files = new Map<string, Uint8Array>();
  readonly dirs = new Set<string>();

  private ensureDirs(path: string): void {
    for (let p = norm(path); p && p !== '/'; p = parentOf(p)) {
      if (this.files.has(p)) throw new Error(`File exists: ${p}`);
      this.dirs.add(p);
    }
  }

  private put(path: string, data: Uint8Array): void {
    const p = norm(path);
    if (this.dirs.has(p)) throw new Error(`Is a directory: ${p}`);
    this.ensureDirs(parentOf(p));
    this.files.set(p, data);
  }

  private get(path: string): Uint8Array {
    const data = this.files.get(norm(path));
    if (!data) throw new Error(`No such file or directory: ${path}`);
    return data;
  }

  private children(folder: string): string[] {
    const f = norm(folder);
    const prefix = f === '/' ? '/' : `${f}/`;
    const direct = (p: string) => p.startsWith(prefix) && !p.slice(prefix.length).includes('/');
    return [...this.dirs, ...this.files.keys()].filter(direct);
  }

  async pathExists(path: string): Promise<boolean> {
    const p = norm(path);
    return this.files.has(p) || this.dirs.has(p);
  }

  async projectFileExists(base: string, rel: string): Promise<boolean> {
    return !relRefused(rel) && this.pathExists(join(base, rel));
  }

  async mkdir(path: string): Promise<void> {
    this.ensureDirs(path);
  }

  async readText(path: string): Promise<string> {
    return decoder.decode(this.get(path));
  }

  async writeText(path: string, content: string): Promise<void> {
    this.put(path, encoder.encode(content));
  }

  async readFileBytes(path: string): Promise<Uint8Array> {
    return Uint8Array.from(this.get(path));
  }

  async writeFileBytes(path: string, data: Uint8Array | number[]): Promise<void> {
    this.put(path, Uint8Array.from(data));
  }

  async writeProject(base: string, files: OutFile[]): Promise<void> {
    this.ensureDirs(base);
    for (const file of files) {
      if (relRefused(file.rel)) throw new Error(`非法路径: ${file.rel}`);
      try {
        this.put(join(base, file.rel), encoder.encode(file.content));
      } catch (err) {
        throw new Error(`${file.rel.replace(/\\/g, '/')}: ${(err as Error).message}`);
      }
    }
  }

  async listDir(base: string, rel: string): Promise<DirEntry[]> {
    const clean = rel.trim().replace(/\\/g, '/');
    if (relRefused(clean)) throw new Error('非法路径');
    const folder = join(base, clean);
    if (!this.dirs.has(norm(folder)) && norm(folder) !== '/') throw new Error('目录不存在');
    const prefix = clean.replace(/\/+$/, '');
    const entries: DirEntry[] = [];
    for (const path of this.children(folder)) {
      const name = baseName(path);
      const isDir = this.dirs.has(path);
      if (name.startsWith('.')) continue;
      if (isDir && SKIPPED_FOLDERS.has(name)) continue;
      if (!isDir && (name.endsWith('.pyc') || name.endsWith('.pyo'))) continue;
      entries.push({ name, rel: prefix ? `${prefix}/${name}` : name, isDir, size: isDir ? 0 : this.files.get(path)!.length });
    }
    return entries.sort((a, b) => (a.isDir !== b.isDir ? (a.isDir ? -1 : 1) : byLowerName(a, b)));
  }

  async removePath(path: string): Promise<void> {
    if (path.includes('..')) throw new Error('非法路径');
    const p = norm(path);
    if (p === '/') throw new Error('不能删除磁盘根目录');
    const below = (x: string) => x === p || x.startsWith(`${p}/`);
    for (const f of [...this.files.keys()]) if (below(f)) this.files.delete(f);
    for (const d of [...this.dirs]) if (below(d)) this.dirs.delete(d);
  }

  async renamePath(oldPath: string, newPath: string): Promise<void> {
    if (oldPath.includes('..') || newPath.includes('..')) throw new Error('非法路径');
    const from = norm(oldPath);
    const to = norm(newPath);
    if (!(await this.pathExists(from))) throw new Error('原文件不存在');
    if (await this.pathExists(to)) throw new Error('同名文件已存在');
    if (!this.dirs.has(parentOf(to)) && parentOf(to) !== '/' && parentOf(to) !== '') throw new Error('目标目录不存在');
    const move = (p: string) => to + p.slice(from.length);
    const below = (x: string) => x === from || x.startsWith(`${from}/`);
    for (const [f, data] of [...this.files]) {
      if (below(f)) {
        this.files.delete(f);
        this.files.set(move(f), data);
      }
    }
    for (const d of [...this.dirs]) {
      if (below(d)) {
        this.dirs.delete(d);
        this.dirs.add(move(d));
      }
    }
  }

  async copyTree(src: string, dst: string): Promise<number> {
    const from = norm(src);
    const to = norm(dst);
    if (!this.dirs.has(from)) throw new Error('源目录不存在');
    if (await this.pathExists(to)) throw new Error('目标目录已存在');
    this.ensureDirs(to);
    const below = (x: string) => x.startsWith(`${from}/`) && !(x === to || x.startsWith(`${to}/`));
    let bytes = 0;
    for (const d of [...this.dirs]) if (below(d)) this.dirs.add(to + d.slice(from.length));
    for (const [f, data] of [...this.files]) {
      if (below(f)) {
        this.files.set(to + f.slice(from.length), Uint8Array.from(data));
        bytes += data.length;
      }
    }
    return bytes;
  }

  async importFiles(dir: string, sources: string[], intoResources: boolean): Promise<string[]> {
    const folder = intoResources ? join(dir, 'Resources') : norm(dir);
    this.ensureDirs(folder);
    const answered: string[] = [];
    for (const source of sources) {
      const data = this.files.get(norm(source));
      const name = baseName(norm(source));
      if (!data || !name) continue;
      const dot = name.lastIndexOf('.');
      const stem = dot > 0 ? name.slice(0, dot) : name;
      const ext = dot > 0 ? name.slice(dot) : '';
      let chosen = name;
      for (let n = 2; await this.pathExists(join(folder, chosen)); n++) chosen = `${stem}_${n}${ext}`;
      this.files.set(join(folder, chosen), Uint8Array.from(data));
      answered.push(intoResources ? `Resources/${chosen}` : chosen);
    }
    return answered;
  }

  async listAssets(dir: string): Promise<AssetEntry[]> {
    const folder = join(dir, 'Resources');
    return this.children(folder)
      .filter((p) => this.files.has(p))
      .map((p) => ({ name: baseName(p), rel: `Resources/${baseName(p)}`, size: this.files.get(p)!.length }))
      .sort(byLowerName);
  }

  async deleteAsset(dir: string, rel: string): Promise<void> {
    const name = baseName(rel.replace(/\\/g, '/').replace(/\/+$/, ''));
    if (!rel.trim() || rel.includes('..') || !name || name === '.') throw new Error('非法文件名');
    this.files.delete(join(dir, `Resources/${name}`));
  }
}

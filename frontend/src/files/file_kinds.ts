// What the files panel knows about a file from its name: its kind and label, whether the code
// view shows it as text, its icon, and sizes as people read them.
import type { DirEntry } from '../api/files';
import { t } from '../i18n';

export interface FormFile {
  id: string;
  name: string;
  ui: string;
  cmd: string;
}

const TEXT_EXT = new Set(
  'txt text md markdown json jsonc csv tsv log ini cfg conf toml yml yaml xml html htm css js mjs ts sql bat cmd sh py pyw'.split(' '),
);
export const IMAGE_EXT = new Set(['png', 'jpg', 'jpeg', 'gif', 'ico', 'bmp', 'svg', 'webp']);

export function extOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

export function isDatabase(name: string): boolean {
  const ext = extOf(name);
  return ext === 'db' || ext === 'sqlite';
}

/** Files the code view shows as text: known extensions, dot files, readme / license / makefile. */
export function isTextFile(name: string): boolean {
  if (isDatabase(name)) return false;
  const low = name.toLowerCase();
  return TEXT_EXT.has(extOf(name)) || low.startsWith('.') || low === 'readme' || low === 'license' || low === 'makefile';
}

export const lowEq = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

/** The label of an entry's kind (details view). */
export function kindLabel(entry: DirEntry, forms: FormFile[]): string {
  if (entry.isDir) return t('files.kind.folder');
  const form = forms.findIndex((f) => lowEq(f.ui, entry.rel));
  if (form === 0) return t('files.kind.entryForm');
  if (form > 0) return t('files.kind.form');
  if (forms.some((f) => lowEq(f.cmd, entry.rel))) return t('files.kind.handlers');
  const ext = extOf(entry.name);
  if (ext === 'py') return t('files.kind.python');
  if (ext === 'json') return 'JSON';
  if (ext === 'db' || ext === 'sqlite') return t('files.kind.database');
  if (IMAGE_EXT.has(ext) && ext !== 'webp') return t('files.kind.image');
  if (ext === 'css') return 'CSS';
  if (ext === 'html' || ext === 'htm') return 'HTML';
  if (ext === 'md' || ext === 'txt') return t('files.kind.text');
  if (ext === 'pyc') return t('files.kind.cache');
  return ext ? ext.toUpperCase() : t('files.kind.file');
}

/** "12 B", "3.4 KB", "1.2 MB". */
export function formatSize(size: number): string {
  if (size < 1024) return `${size} B`;
  if (size < 1024 * 1024) return `${(size / 1024).toFixed(1)} KB`;
  return `${(size / 1024 / 1024).toFixed(1)} MB`;
}

export function iconName(entry: DirEntry): string {
  if (entry.isDir) return 'folder';
  const ext = extOf(entry.name);
  if (ext === 'py' || ext === 'pyw') return 'code';
  if (isDatabase(entry.name)) return 'database';
  if (IMAGE_EXT.has(ext)) return 'image';
  if (ext === 'kel') return 'lock';
  return 'file';
}

export type SortMode = 'name' | 'time' | 'size';
export const SORT_MODES: SortMode[] = ['name', 'time', 'size'];

/** The next mode of the sort entry's cycle: name → time → size → name. */
export function nextSort(mode: SortMode): SortMode {
  return SORT_MODES[(SORT_MODES.indexOf(mode) + 1) % SORT_MODES.length];
}

/**
 * The listing in a sort mode: folders always first; by name (case ignored), by time (newest
 * first) or by size (largest first), ties by name.
 */
export function sortEntries(entries: DirEntry[], mode: SortMode): DirEntry[] {
  const byName = (a: DirEntry, b: DirEntry) => {
    const x = a.name.toLowerCase();
    const y = b.name.toLowerCase();
    return x < y ? -1 : x > y ? 1 : 0;
  };
  const key = (e: DirEntry) => (mode === 'time' ? (e.mtime ?? 0) : mode === 'size' ? e.size : 0);
  return [...entries].sort((a, b) => {
    if (a.isDir !== b.isDir) return a.isDir ? -1 : 1;
    return key(b) - key(a) || byName(a, b);
  });
}

/** Images the panel shows a thumbnail of when the pointer rests on them (also as .kel containers). */
export function thumbnailable(name: string): boolean {
  const plain = extOf(name) === 'kel' ? name.slice(0, -4) : name;
  return ['png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp', 'svg'].includes(extOf(plain));
}

const MIME: Record<string, string> = {
  png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp', webp: 'image/webp', svg: 'image/svg+xml',
};

/** The MIME type of an image by its name. */
export function imageMime(name: string): string {
  return MIME[extOf(name)] ?? 'application/octet-stream';
}

// Pictures the surface draws from the project folder (MenuList icons): found where the runtime
// looks for them, read only inside the project, and sized as tkinter sizes them.
import { useEffect, useState } from 'preact/hooks';
import { readFileBytes } from '../api/files';

export interface ProjectImage {
  url: string;
  width: number;
  height: number;
}

/** Pictures above this size are not drawn: the surface must stay quick. */
const MAX_BYTES = 2 * 1024 * 1024;
/** How long a picture that could not be read stays unread before it is tried again. */
const MISS_MS = 3000;

/**
 * The files a picture name may be, in the runtime's order: the project folder, then its
 * `Resources/` folder. Names that would leave the project (absolute, a drive, "..") give none.
 */
export function imageCandidates(dir: string, name: string): string[] {
  const rel = name.trim().replace(/\\/g, '/');
  if (!dir || !rel || rel.startsWith('/') || /^[A-Za-z]:/.test(rel) || rel.includes('\0')) return [];
  if (rel.split('/').some((part) => part === '..')) return [];
  const root = dir.replace(/[\\/]+$/, '');
  const clean = rel.replace(/^(\.\/)+/, '');
  const out = [`${root}/${clean}`];
  if (!/^resources\//i.test(clean)) out.push(`${root}/Resources/${clean}`);
  return out;
}

/** Width and height of a PNG or GIF (the pictures tkinter's PhotoImage reads), else null. */
export function pictureSize(bytes: Uint8Array): { width: number; height: number; mime: string } | null {
  const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (bytes.length >= 24 && png.every((b, i) => bytes[i] === b)) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    return { width: view.getUint32(16), height: view.getUint32(20), mime: 'image/png' };
  }
  const head = String.fromCharCode(...bytes.subarray(0, 6));
  if (bytes.length >= 10 && (head === 'GIF87a' || head === 'GIF89a')) {
    return { width: bytes[6]! | (bytes[7]! << 8), height: bytes[8]! | (bytes[9]! << 8), mime: 'image/gif' };
  }
  return null;
}

/**
 * The size a MenuList icon is shown at: the picture reduced by the whole factor
 * max(width, height) ÷ icon size (rounded down) when that factor is above 1, as its runtime
 * subsamples it; tkinter rounds each side up. The icon size is at least 8, as the runtime keeps it.
 */
export function menuIconSize(value: number): number {
  return Math.max(8, Math.floor(Number.isFinite(value) ? value : 16));
}

export function iconDisplaySize(width: number, height: number, iconSize: number): { width: number; height: number } {
  const factor = Math.floor(Math.max(width, height) / menuIconSize(iconSize));
  if (factor <= 1) return { width, height };
  return { width: Math.ceil(width / factor), height: Math.ceil(height / factor) };
}

function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

const cache = new Map<string, { image: Promise<ProjectImage | null> }>();

async function read(paths: string[]): Promise<ProjectImage | null> {
  for (const path of paths) {
    let bytes: Uint8Array;
    try {
      bytes = await readFileBytes(path);
    } catch {
      continue;
    }
    if (bytes.length > MAX_BYTES) return null;
    const size = pictureSize(bytes);
    // The runtime takes the first file it finds; one it cannot read gives no picture.
    return size ? { url: `data:${size.mime};base64,${toBase64(bytes)}`, width: size.width, height: size.height } : null;
  }
  return null;
}

/** The picture `name` of the project in `dir`, or null when there is none the runtime would show. */
export function loadProjectImage(dir: string, name: string): Promise<ProjectImage | null> {
  const paths = imageCandidates(dir, name);
  if (!paths.length) return Promise.resolve(null);
  const key = paths[0]!;
  const held = cache.get(key);
  if (held) return held.image;
  const image = read(paths);
  const entry = { image };
  cache.set(key, entry);
  // A missing picture may be copied in later: forget the miss after a while.
  void image.then((found) => {
    if (!found) setTimeout(() => cache.get(key) === entry && cache.delete(key), MISS_MS);
  });
  return image;
}

let root = '';

/** The project folder pictures are read from (set by the design view for its project). */
export function setImageRoot(dir: string): void {
  root = dir;
}

/**
 * The picture `name` of the current project once read (null while reading or when there is
 * none). `stamp` (the widget's properties) asks again whenever the widget changes, so that a
 * picture copied into the project since shows at the next change.
 */
export function useProjectImage(name: string, stamp?: unknown): ProjectImage | null {
  const dir = root;
  const [held, setHeld] = useState<{ key: string; image: ProjectImage | null }>({ key: '', image: null });
  const key = `${dir}|${name}`;
  useEffect(() => {
    let live = true;
    if (name) void loadProjectImage(dir, name).then((image) => live && setHeld((h) => (h.key === key && h.image === image ? h : { key, image })));
    return () => {
      live = false;
    };
  }, [key, stamp]);
  return held.key === key ? held.image : null;
}

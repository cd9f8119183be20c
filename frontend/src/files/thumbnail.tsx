// The thumbnail shown while the pointer rests on an image in the files panel: the picture's
// bytes through the host (an encrypted container through its reader), kept in a small cache
// keyed by path and size that the panel clears whenever its listing changes.
import { useEffect, useState } from 'preact/hooks';
import { readFileBytes } from '../api/files';
import { readKel } from '../api/resources';
import { extOf, imageMime } from './file_kinds';

/** Pictures above this size get no thumbnail: hovering must stay cheap. */
export const THUMB_MAX_BYTES = 4 * 1024 * 1024;

const cache = new Map<string, string | null>();

export function clearThumbnails(): void {
  cache.clear();
}

function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

async function load(path: string, name: string): Promise<string | null> {
  if (extOf(name) === 'kel') {
    const kel = await readKel(path);
    return kel.valid && kel.mime.startsWith('image/') ? `data:${kel.mime};base64,${kel.base64}` : null;
  }
  return `data:${imageMime(name)};base64,${toBase64(await readFileBytes(path))}`;
}

export function Thumbnail({ path, rel, name, size, x, y }: { path: string; rel: string; name: string; size: number; x: number; y: number }) {
  const key = `${rel}|${size}`;
  const [src, setSrc] = useState<string | null | undefined>(cache.get(key));
  useEffect(() => {
    if (cache.has(key)) {
      setSrc(cache.get(key));
      return;
    }
    let live = true;
    load(path, name)
      .catch(() => null)
      .then((url) => {
        cache.set(key, url);
        if (live) setSrc(url);
      });
    return () => {
      live = false;
    };
  }, [key]);
  if (!src) return null;
  return (
    <div class="file-thumb" data-thumb={rel} style={{ left: `${Math.min(x, window.innerWidth - 180)}px`, top: `${Math.max(8, y - 180)}px` }}>
      <img src={src} alt={name} />
    </div>
  );
}

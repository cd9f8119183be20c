// The default project name and the default location of new projects.
import type { RecentProject } from '../api/settings';

const PROJECT_N = /^project(\d+)$/i;

/** True for a name the launcher may replace: empty or "Project<digits>" in any case. */
export function isPlaceholderName(name: string): boolean {
  return name.trim() === '' || PROJECT_N.test(name.trim());
}

/** "Project<N>", N one more than the largest Project<digits> among the folder's entries. */
export function nextProjectName(entries: string[]): string {
  let max = 0;
  for (const e of entries) {
    const m = PROJECT_N.exec(e);
    if (m) max = Math.max(max, Number(m[1]));
  }
  return `Project${max + 1}`;
}

function norm(p: string): string {
  return p.replace(/\\/g, '/').replace(/\/+$/, '').toLowerCase();
}

/** The parent folder; empty for a root or for a folder directly on a drive root / "/". */
export function parentDir(path: string): string {
  const clean = path.replace(/[\\/]+$/, '');
  const cut = Math.max(clean.lastIndexOf('/'), clean.lastIndexOf('\\'));
  if (cut <= 0) return '';
  const parent = clean.slice(0, cut);
  if (/^[A-Za-z]:$/.test(parent)) return '';
  return parent;
}

/**
 * Where new projects go by default: the last folder, moved up while it is itself a recent
 * project's folder (at most 4 times); else the parent of the first recent project; else empty.
 */
export function defaultLocation(lastProjectDir: string, recent: RecentProject[]): string {
  const recentPaths = new Set(recent.map((r) => norm(r.path)));
  let dir = lastProjectDir;
  for (let i = 0; i < 4 && dir !== '' && recentPaths.has(norm(dir)); i++) dir = parentDir(dir);
  if (dir !== '') return dir;
  return recent.length > 0 ? parentDir(recent[0].path) : '';
}

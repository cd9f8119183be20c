// Sorting detected interpreters into the environment page's kinds, and choosing among them.
import type { PythonInfo } from '../api/python';

export type PythonFilter = 'all' | 'system' | 'venv' | 'conda';
export const PYTHON_FILTERS: PythonFilter[] = ['all', 'system', 'venv', 'conda'];

/** Whether an interpreter belongs under a filter; "system" is neither a venv nor a conda one. */
export function ofKind(p: PythonInfo, filter: PythonFilter): boolean {
  if (filter === 'all') return true;
  if (filter === 'system') return !p.envKind;
  return p.envKind === filter;
}

export function kindCounts(list: PythonInfo[]): Record<PythonFilter, number> {
  const counts = { all: 0, system: 0, venv: 0, conda: 0 };
  for (const f of PYTHON_FILTERS) counts[f] = list.filter((p) => ofKind(p, f)).length;
  return counts;
}

/** The first of `list` that passes `test`, one with tkinter before one without. */
export function preferTk(list: PythonInfo[], test: (p: PythonInfo) => boolean = () => true): PythonInfo | undefined {
  return list.find((p) => test(p) && p.hasTkinter) ?? list.find(test);
}

/** The interpreter a new virtual environment is made from: a plain installation, tkinter first. */
export function venvBase(list: PythonInfo[]): PythonInfo | undefined {
  return preferTk(list, (p) => !p.envKind);
}

/** After installing `version` ("3.11.9"): the first interpreter of that major.minor, tkinter first. */
export function installedMatch(list: PythonInfo[], version: string): PythonInfo | undefined {
  const minor = version.split('.').slice(0, 2).join('.') + '.';
  return preferTk(list, (p) => p.version.startsWith(minor));
}

/** Python versions offered for download, newest first; the recommended one is preselected. */
export const PYTHON_DOWNLOADS = ['3.13.1', '3.12.8', '3.11.9', '3.10.11', '3.9.13', '3.8.10'];
export const PYTHON_RECOMMENDED = '3.11.9';

/** The places detection looks in besides the usual ones: venv parents made here, the last and recent projects. */
export function detectionRoots(made: string[], lastProjectDir: string, recent: string[]): string[] {
  return [...made, lastProjectDir, ...recent].filter((p) => p && p.trim()).slice(0, 8);
}

/** Whether two folders are the same place for remembering: case and trailing separators ignored. */
export function sameFolder(a: string, b: string): boolean {
  const norm = (p: string) => p.replace(/[\\/]+$/, '').toLowerCase();
  return norm(a) === norm(b);
}

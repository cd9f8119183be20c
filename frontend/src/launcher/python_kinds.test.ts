import { describe, expect, it } from 'vitest';
import type { PythonInfo } from '../api/python';
import { detectionRoots, installedMatch, kindCounts, ofKind, sameFolder, venvBase } from './python_kinds';

const py = (path: string, version: string, hasTkinter: boolean, envKind?: 'venv' | 'conda'): PythonInfo => ({ path, version, hasTkinter, envKind });

const LIST = [
  py('/p/.venv/bin/python', '3.11.2', true, 'venv'),
  py('/usr/bin/python3.12', '3.12.1', false),
  py('/opt/conda/bin/python', '3.11.9', true, 'conda'),
  py('/usr/bin/python3', '3.11.2', true),
];

describe('interpreter kinds', () => {
  // "System" is what is neither a venv nor a conda environment; the counts must add up.
  it('sorts and counts by kind', () => {
    expect(kindCounts(LIST)).toEqual({ all: 4, system: 2, venv: 1, conda: 1 });
    expect(LIST.filter((p) => ofKind(p, 'system')).map((p) => p.path)).toEqual(['/usr/bin/python3.12', '/usr/bin/python3']);
  });

  // A venv is made from a plain installation, one with tkinter before an earlier one without.
  it('picks the base of a new venv and the interpreter a download installed', () => {
    expect(venvBase(LIST)?.path).toBe('/usr/bin/python3');
    expect(venvBase([LIST[1]])?.path).toBe('/usr/bin/python3.12');
    expect(venvBase([LIST[0], LIST[2]])).toBeUndefined();
    expect(installedMatch(LIST, '3.12.8')?.path).toBe('/usr/bin/python3.12');
    expect(installedMatch(LIST, '3.11.9')?.path).toBe('/p/.venv/bin/python');
    // 3.1 is not 3.11.
    expect(installedMatch([py('/x', '3.11.0', true)], '3.1.5')).toBeUndefined();
  });

  it('gathers at most eight non-empty detection places and compares folders loosely', () => {
    const roots = detectionRoots(['/a', '/b/'], '', ['', '/c', ' ', '/d', '/e', '/f', '/g', '/h', '/i']);
    expect(roots).toEqual(['/a', '/b/', '/c', '/d', '/e', '/f', '/g', '/h']);
    expect(sameFolder('/Home/Env/', '/home/env')).toBe(true);
    expect(sameFolder('/home/env1', '/home/env')).toBe(false);
  });
});

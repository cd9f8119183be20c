// The files panel's name rules: sort orders (folders stay first in every mode), the sort cycle,
// which files get a thumbnail (an encrypted picture too) and which the code view reads as text.
import { describe, expect, it } from 'vitest';
import type { DirEntry } from '../api/files';
import { imageMime, isTextFile, nextSort, sortEntries, thumbnailable } from './file_kinds';

const e = (name: string, size: number, mtime: number, isDir = false): DirEntry => ({ name, rel: name, isDir, size, mtime });
const entries = [e('b.txt', 10, 300), e('Zeta', 0, 900, true), e('A.png', 500, 100), e('c.db', 10, 200), e('alpha', 0, 50, true)];

describe('files panel names', () => {
  it.each([
    ['name', ['alpha', 'Zeta', 'A.png', 'b.txt', 'c.db']],
    ['time', ['Zeta', 'alpha', 'b.txt', 'c.db', 'A.png']],
    ['size', ['alpha', 'Zeta', 'A.png', 'b.txt', 'c.db']],
  ] as const)('sorts by %s with folders first', (mode, names) => {
    expect(sortEntries(entries, mode).map((x) => x.name)).toEqual(names);
    expect(entries[0].name).toBe('b.txt');
  });

  it('cycles name → time → size → name', () => {
    expect([nextSort('name'), nextSort('time'), nextSort('size')]).toEqual(['time', 'size', 'name']);
  });

  it.each([
    ['logo.png', true], ['LOGO.JPG', true], ['logo.png.kel', true], ['icon.svg', true], ['data.json.kel', false],
    ['notes.txt', false], ['png', false], ['shop.db', false],
  ] as const)('thumbnail for %s: %s', (name, yes) => {
    expect(thumbnailable(name)).toBe(yes);
  });

  it('knows image types and text files', () => {
    expect([imageMime('a.JPG'), imageMime('b.svg'), imageMime('c.xyz')]).toEqual(['image/jpeg', 'image/svg+xml', 'application/octet-stream']);
    expect(['a.csv', '.gitignore', 'README', 'Makefile'].every(isTextFile)).toBe(true);
    expect(['shop.db', 'a.sqlite', 'logo.png', 'x.pyc'].some(isTextFile)).toBe(false);
  });
});

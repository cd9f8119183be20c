// Names in the files panel's grid: where lines may break, and how a long name is shortened.
import { describe, expect, it } from 'vitest';
import { gridName, nameColumns, shortened, withBreaks } from './file_name';

const shown = (s: string) => s.replace(/\u200b/g, '|');

describe('file names in a narrow box', () => {
  it.each([
    ['Greeter_cmd.py', 'Greeter_|cmd|.py'],
    ['my-long-file.tar.gz', 'my-|long-|file|.tar|.gz'],
    ['LoginFormHandler.py', 'Login|Form|Handler|.py'],
    ['image2024report.png', 'image|2024|report|.png'],
    ['.gitignore', '.gitignore'],
    ['学生成绩管理_窗口.py', '学生成绩管理_|窗口|.py'],
    ['a/b\\c', 'a/|b\\|c'],
    ['README', 'README'],
  ])('breaks %s at sensible places only', (name, expected) => {
    const out = withBreaks(name);
    expect(shown(out)).toBe(expected);
    // Nothing but break opportunities was added.
    expect(out.replace(/\u200b/g, '')).toBe(name);
  });

  it('counts CJK characters as two columns', () => {
    expect(nameColumns('ab')).toBe(2);
    expect(nameColumns('成绩.py')).toBe(7);
  });

  it.each([
    ['short.py', 20],
    ['a_very_long_english_file_name_for_the_report.xlsx', 24],
    ['学生成绩管理系统登录窗口的事件处理函数文件.py', 24],
    ['NoExtensionButAVeryLongNameIndeed', 16],
  ])('shortens %s to at most %i columns, keeping its start and its extension', (name, max) => {
    const out = shortened(name, max);
    expect(nameColumns(out)).toBeLessThanOrEqual(max);
    if (nameColumns(name) <= max) {
      expect(out).toBe(name);
      return;
    }
    const [head, tail] = out.split('…');
    expect(name.startsWith(head)).toBe(true);
    expect(name.endsWith(tail)).toBe(true);
    expect(head.length).toBeGreaterThan(0);
    const dot = name.lastIndexOf('.');
    if (dot > 0) expect(tail.endsWith(name.slice(dot))).toBe(true);
  });

  it('shortens before it adds break places', () => {
    const out = gridName('a_very_long_english_file_name_for_the_report.xlsx', 24);
    expect(shown(out)).toMatch(/…/);
    expect(shown(out).endsWith('|.xlsx')).toBe(true);
  });
});

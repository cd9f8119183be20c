import { describe, expect, it } from 'vitest';
import { detectIndent, fixPunctuation, scanPunctuation } from './punctuation';

describe('full-width punctuation', () => {
  // Each case: source, expected fix. Text inside strings and comments never changes.
  const cases: Array<[string, string]> = [
    ['print（"你好"）', 'print("你好")'],
    ['x ＝ ［1，2］', 'x = ［1,2］'],
    ['if a：\n    b（）', 'if a:\n    b()'],
    ['s = "（不动）"  # 注释（也不动）', 's = "（不动）"  # 注释（也不动）'],
    ["t = '''多行\n（不动）'''；u（）", "t = '''多行\n（不动）''';u()"],
    ['a = "未闭合（\nb（1）', 'a = "未闭合（\nb(1)'],
    ['a = "转义\\"（"（）', 'a = "转义\\"（"()'],
    // A full-width quote opens a string once it is fixed: the text after it is kept.
    ['print（“你好，世界”）', 'print("你好，世界")'],
    ['d = ｛“k”： 1｝', 'd = {"k": 1}'],
    ['a\u3000= 1。real', 'a = 1.real'],
  ];
  it.each(cases)('%s', (source, fixed) => {
    expect(fixPunctuation(source)).toBe(fixed);
  });

  it('reports line, column and the ASCII form of each hit', () => {
    expect(scanPunctuation('ok = 1\nprint（x）  # （\n')).toEqual([
      { line: 2, col: 5, ch: '（', ascii: '(' },
      { line: 2, col: 7, ch: '）', ascii: ')' },
    ]);
  });
});

describe('indent width', () => {
  const cases: Array<[string, string, number]> = [
    ['no indented lines', 'a = 1\nb = 2\n', 4],
    ['four spaces', 'def f():\n    if x:\n        y()\n', 4],
    ['two spaces nested deeply', 'def f():\n  if x:\n    if y:\n      z()\n  w()\n', 2],
    ['mostly four with some two', 'def f():\n    a()\n    if x:\n      b()\ndef g():\n    c()\n', 4],
    ['odd steps fall back to 4', 'def f():\n   a()\n', 4],
    ['eight-space steps are 4', 'def f():\n        a()\n', 4],
    ['blank lines ignored', 'def f():\n\n  a()\n\n  b()\n', 2],
  ];
  it.each(cases)('%s', (_name, text, width) => {
    expect(detectIndent(text)).toBe(width);
  });
});

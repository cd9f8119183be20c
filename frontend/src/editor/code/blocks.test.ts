import { describe, expect, it } from 'vitest';
import { applyInsertion, enclosingFunction, pythonBlocks, snippetInsertion } from './blocks';

// A case: the file with "@" where the cursor line is (the marker is removed), the snippet, and
// the file afterwards with "@" where the cursor ends.
function run(source: string, snippet: string): string {
  const lines = source.split('\n');
  const line = lines.findIndex((l) => l.includes('@@')) + 1;
  const text = source.replace('@@', '');
  const ins = snippetInsertion(text, line, snippet);
  if (!ins) return text;
  const out = applyInsertion(text, ins);
  return out.slice(0, ins.cursor) + '@@' + out.slice(ins.cursor);
}

describe('snippet insertion', () => {
  const cases: Array<[string, string, string, string]> = [
    [
      'a call goes below the cursor line with its indentation',
      'def on_click(event=None):\n    x = 1@@\n    y = 2\n',
      'Fun.set_text("Label1", "新文字")',
      'def on_click(event=None):\n    x = 1\n    Fun.set_text("Label1", "新文字")@@\n    y = 2\n',
    ],
    [
      // At column 0 the call would end the function and break the file.
      'below a def line the call goes into the body',
      'def on_click(event=None):@@\n    pass\n',
      'Fun.focus("Entry1")',
      'def on_click(event=None):\n    Fun.focus("Entry1")@@\n    pass\n',
    ],
    [
      'below a def line with a docstring the call goes after the docstring',
      'def on_click(event=None):@@\n    """Doc\n    more"""\n    pass\n',
      'x = 1',
      'def on_click(event=None):\n    """Doc\n    more"""\n    x = 1@@\n    pass\n',
    ],
    [
      'a one-line docstring too',
      "def f():@@\n    '''Doc.'''\n",
      'x = 1',
      "def f():\n    '''Doc.'''\n    x = 1@@\n",
    ],
    [
      'on an empty line inside a body the call takes the body indentation',
      'def on_click(event=None):\n    if x:\n@@\n',
      'pass',
      'def on_click(event=None):\n    if x:\n        pass@@\n',
    ],
    [
      // Blank and comment lines inside the function, even at column 0, do not end it.
      'a def goes after the whole enclosing function, not after its first blank line',
      'def a():\n    x = 1@@\n\n# note at column 0\n    y = 2\n\n\ndef b():\n    pass\n',
      'def helper():\n    return 1',
      'def a():\n    x = 1\n\n# note at column 0\n    y = 2\n\n\ndef helper():\n    return 1@@\n\ndef b():\n    pass\n',
    ],
    [
      'a def at the end of the file follows a blank line',
      'import Fun\n\ndef a():\n    x = 1@@\n    s = """\ntext at column 0\n"""\n',
      '  def helper():\n      return 1\n',
      'import Fun\n\ndef a():\n    x = 1\n    s = """\ntext at column 0\n"""\n\ndef helper():\n    return 1@@\n',
    ],
    [
      'decorators and comments above the next function stay with it',
      'def a():\n    f(1,\n2)@@\n\n# the next one\n@wrap\ndef b():\n    pass\n',
      'import os',
      'def a():\n    f(1,\n2)\n\nimport os@@\n\n# the next one\n@wrap\ndef b():\n    pass\n',
    ],
    [
      'a method gets its sibling after it, at the method indentation',
      'class A:\n    def m(self):\n        pass@@\n\n    def n(self):\n        pass\n',
      'def extra(self):\n    return 2',
      'class A:\n    def m(self):\n        pass\n\n    def extra(self):\n        return 2@@\n\n    def n(self):\n        pass\n',
    ],
    [
      'a def outside any function goes below the cursor line',
      'x = 1@@\ny = 2\n',
      'def f():\n    pass',
      'x = 1\ndef f():\n    pass@@\ny = 2\n',
    ],
    ['a blank snippet changes nothing', 'x = 1@@\n', '  \n', 'x = 1\n'],
  ];
  it.each(cases)('%s', (_name, source, snippet, expected) => {
    expect(run(source, snippet)).toBe(expected);
  });
});

describe('python blocks', () => {
  const text = [
    '@decorate', // 1
    'def first(a,', // 2
    '          b):', // 3
    '    """Doc', // 4
    'def not_a_function():', // 5 (inside the docstring)
    '    """', // 6
    '    return a', // 7
    '    # trailing comment', // 8
    '', // 9
    'class Box:', // 10
    '    async def open(self):', // 11
    '        pass', // 12
  ].join('\n');

  it('finds definitions with decorators and their last line of code', () => {
    expect(pythonBlocks(text).map((b) => [b.name, b.start, b.line, b.end])).toEqual([
      ['first', 1, 2, 7],
      ['Box', 10, 10, 12],
      ['open', 11, 11, 12],
    ]);
  });

  it('names the function around a line, a method rather than its class', () => {
    expect(enclosingFunction(text, 5)?.name).toBe('first');
    expect(enclosingFunction(text, 12)?.name).toBe('open');
    expect(enclosingFunction(text, 9)).toBeNull();
  });
});

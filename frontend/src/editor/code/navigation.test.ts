import { EditorState } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { findDefinition, NAV_STACK_SIZE, NavStack, targetAt } from './navigation';

describe('definitions', () => {
  const files = [
    { rel: 'Form1_ui.py', readonly: true, content: 'def show(x):\n    pass\n' },
    { rel: 'Fun.py', readonly: true, content: 'import os\n\ndef show(name, visible=True):\n    """显示或隐藏控件。\n    第二行\n    """\n' },
    { rel: 'Form1_cmd.py', readonly: false, content: 'import Fun\n\nasync def show(x):\n    # 自己的 show\n    pass\n' },
  ];
  it.each([
    // Fun. names are looked up in the runtime module, bare names in user files first.
    ['show', true, 'Fun.py', 3, ['显示或隐藏控件。', '第二行']],
    ['show', false, 'Form1_cmd.py', 3, ['自己的 show']],
  ])('%s (runtime %s) → %s:%i', (name, via, file, line, doc) => {
    expect(findDefinition(name as string, via as boolean, files)).toMatchObject({ file, line, doc });
  });

  it('finds nothing for a name defined nowhere, nor for one only called', () => {
    expect(findDefinition('hide', true, files)).toBeNull();
    expect(findDefinition('Fun', false, files)).toBeNull();
  });
});

describe('the navigation stack', () => {
  it('keeps the newest 30 and skips positions of files that are gone', () => {
    const s = new NavStack();
    for (let i = 1; i <= NAV_STACK_SIZE + 5; i++) s.push({ file: i % 2 ? 'a.py' : 'b.py', line: i });
    expect(s.size).toBe(NAV_STACK_SIZE);
    expect(s.pop((f) => f === 'b.py')).toEqual({ file: 'b.py', line: 34 });
    expect(s.pop((f) => f === 'a.py')).toEqual({ file: 'a.py', line: 33 });
    let n = 0;
    while (s.pop(() => true)) n++;
    expect(n).toBe(NAV_STACK_SIZE - 3); // 35 went with its file; 34 and 33 were taken
  });
});

describe('the target under the pointer', () => {
  const state = EditorState.create({ doc: 'Fun.set_text("Label1", x)\nhelper(1)' });
  it.each([
    [6, { name: 'set_text', viaRuntime: true, inString: false }],
    [16, { name: 'Label1', viaRuntime: false, inString: true }],
    [23, { name: 'x', viaRuntime: false, inString: false }],
    [28, { name: 'helper', viaRuntime: false, inString: false }],
  ])('at %i', (pos, expected) => {
    expect(targetAt(state, pos)).toMatchObject(expected);
  });
});

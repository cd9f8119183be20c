import { EditorState } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { NAV_STACK_SIZE, NavStack, targetAt } from './navigation';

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

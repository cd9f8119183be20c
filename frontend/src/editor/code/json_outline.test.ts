import { describe, expect, it } from 'vitest';
import { jsonOutline } from './json_outline';

describe('JSON node tree', () => {
  it('lists keys and items with the line each starts on', () => {
    const text = '{\n  "name": "demo",\n  "list": [\n    1,\n    {"k": "a\\"b"}\n  ],\n  "empty": {}\n}\n';
    const out = jsonOutline(text);
    const flat = (nodes: NonNullable<typeof out.nodes>): unknown[] =>
      nodes.map((n) => [n.label, n.preview, n.line, flat(n.children)]);
    expect(flat(out.nodes!)).toEqual([
      ['name', '"demo"', 2, []],
      ['list', '[2]', 3, [['[0]', '1', 4, []], ['[1]', '{…}', 5, [['k', '"a\\"b"', 5, []]]]]],
      ['empty', '{…}', 7, []],
    ]);
  });

  // A broken file must say where it breaks, not show a partial tree as if it were whole.
  it.each([
    ['{\n  "a": 1,\n  "b" 2\n}', 3],
    ['{"a": [1, 2}', 1],
    ['{"a": 1}\n\nx', 3],
    ['{"a": "open\n}', 2],
  ])('reports the line of an error in %j', (text, line) => {
    const out = jsonOutline(text);
    expect(out.nodes).toBeUndefined();
    expect(out.line).toBe(line);
  });
});

import { describe, expect, it } from 'vitest';
import type { WidgetDoc } from '../api/store';
import { redrawSet, type Drawn } from './redraw';

const w = (id: string, parentId: string | null = null): WidgetDoc =>
  ({ id, type: 'Frame', name: id, x: 0, y: 0, w: 10, h: 10, parentId, props: {}, events: {} }) as WidgetDoc;

// A form: frame f1 holding frame f2 holding label l; a label s beside f1.
function drawing(ws: WidgetDoc[], selected: string[] = [], boxes: Record<string, number> = {}) {
  const kids = new Map<string, WidgetDoc[]>();
  for (const x of ws) if (x.parentId) kids.set(x.parentId, [...(kids.get(x.parentId) ?? []), x]);
  const now = new Map<string, Drawn>();
  const parentOf = new Map<string, string>();
  for (const x of ws) {
    now.set(x.id, { w: x, box: { x: 0, y: 0, w: boxes[x.id] ?? 10, h: 10 }, selected: selected.includes(x.id), kids: kids.get(x.id) ?? [] });
    if (x.parentId) parentOf.set(x.id, x.parentId);
  }
  return { now, parentOf };
}

describe('redrawSet', () => {
  const f1 = w('f1');
  const f2 = w('f2', 'f1');
  const l = w('l', 'f2');
  const s = w('s');
  const base = drawing([f1, f2, l, s]);
  const sorted = (x: Set<string>) => [...x].sort();

  it.each([
    ['nothing changed', [f1, f2, l, s], [], {}, []],
    ['a nested widget changed: it and its containers', [f1, f2, { ...l }, s], [], {}, ['f1', 'f2', 'l']],
    ['a selection changed', [f1, f2, l, s], ['s'], {}, ['s']],
    ['a box changed without the document (a % size)', [f1, f2, l, s], [], { f2: 20 }, ['f1', 'f2']],
    ['a child removed: its container', [f1, f2, s], [], {}, ['f1', 'f2']],
    ['a widget added inside a container', [f1, f2, l, s, w('n', 'f1')], [], {}, ['f1', 'n']],
  ] as const)('%s', (_name, ws, sel, boxes, expected) => {
    const next = drawing([...ws], [...sel], boxes);
    expect(sorted(redrawSet(base.now, next.now, next.parentOf))).toEqual(expected);
  });

  it('redraws everything on a first drawing or when asked to', () => {
    expect(sorted(redrawSet(new Map(), base.now, base.parentOf))).toEqual(['f1', 'f2', 'l', 's']);
    expect(sorted(redrawSet(base.now, base.now, base.parentOf, true))).toEqual(['f1', 'f2', 'l', 's']);
  });

  it('ends on a parent loop', () => {
    const a = w('a', 'b');
    const b = w('b', 'a');
    const d = drawing([a, b]);
    expect(sorted(redrawSet(new Map(), d.now, d.parentOf))).toEqual(['a', 'b']);
  });
});

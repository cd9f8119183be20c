import { describe, expect, it } from 'vitest';
import type { FormDoc, StoreState, WidgetDoc } from '../api/store';
import { mergeState } from './model';
import { sameJson, shareForm } from './share';

const widget = (id: string, props: Record<string, unknown> = {}, extra: Partial<WidgetDoc> = {}): WidgetDoc =>
  ({ id, type: 'Label', name: id, x: 0, y: 0, w: 40, h: 20, parentId: null, props, events: {}, ...extra }) as WidgetDoc;
const form = (id: string, widgets: WidgetDoc[], extra: Record<string, unknown> = {}): FormDoc =>
  ({ id, name: id, width: 300, height: 200, widgets, ...extra }) as FormDoc;
// A copy as a reply brings it: equal content, new objects.
const copy = <T>(v: T): T => JSON.parse(JSON.stringify(v)) as T;

describe('sameJson', () => {
  it.each([
    [{ a: 1, b: [1, { c: 'x' }] }, { b: [1, { c: 'x' }], a: 1 }, true],
    [[1, 2], [2, 1], false],
    [{ a: 1 }, { a: 1, b: undefined }, false],
    [{ a: null }, { a: {} }, false],
    [{ a: 1 }, { a: '1' }, false],
    [[], {}, false],
    [{ a: [] }, { a: [] }, true],
  ])('%j vs %j', (a, b, same) => {
    expect(sameJson(a, b)).toBe(same);
    expect(sameJson(b, a)).toBe(same);
  });
});

describe('shareForm', () => {
  const prev = form('f', [widget('a', { text: 'A' }), widget('b', { text: 'B' }), widget('c', {}, { parentId: 'b' })]);

  it('gives back the held form when the reply equals it', () => {
    expect(shareForm(prev, copy(prev))).toBe(prev);
  });

  it('keeps the objects of unchanged widgets and takes the changed one', () => {
    const next = copy(prev);
    next.widgets[1].props.text = 'B2';
    const out = shareForm(prev, next);
    expect(out).not.toBe(prev);
    expect(out.widgets[0]).toBe(prev.widgets[0]);
    expect(out.widgets[1]).toBe(next.widgets[1]);
    expect(out.widgets[2]).toBe(prev.widgets[2]);
    expect(out.widgets.map((w) => w.props.text)).toEqual(['A', 'B2', undefined]);
  });

  it('follows added, removed and reordered widgets, and changes of the form itself', () => {
    const removed = shareForm(prev, copy(form('f', [prev.widgets[2], prev.widgets[0]])));
    expect(removed.widgets).toEqual([prev.widgets[2], prev.widgets[0]]);
    expect(removed.widgets[0]).toBe(prev.widgets[2]);
    const added = shareForm(prev, copy(form('f', [...prev.widgets, widget('d')])));
    expect(added.widgets.map((w) => w.id)).toEqual(['a', 'b', 'c', 'd']);
    const titled = shareForm(prev, copy({ ...prev, title: 'T' }));
    expect(titled).not.toBe(prev);
    expect(titled.title).toBe('T');
    expect(titled.widgets[0]).toBe(prev.widgets[0]);
    // A widget whose parent changed is a changed widget.
    const moved = copy(prev);
    moved.widgets[2].parentId = 'a';
    expect(shareForm(prev, moved).widgets[2].parentId).toBe('a');
  });
});

describe('mergeState sharing', () => {
  const state = (rev: number, forms: FormDoc[], complete: boolean, order = forms.map((f) => f.id)): StoreState => ({
    dir: '/p', revision: rev, dirty: false, canUndo: false, canRedo: false, activeFormId: order[0] ?? '', selection: null,
    multi: [], memo: null, meta: {}, formOrder: order, forms: Object.fromEntries(forms.map((f) => [f.id, f])), complete,
  });

  it('shares unchanged forms and widgets across a complete reply (undo) and drops forms gone', () => {
    const prev = state(1, [form('f', [widget('a'), widget('b')]), form('g', [widget('c')]), form('h', [])], true);
    const reply = copy(state(2, [form('f', [widget('a'), widget('b', { text: 'x' })]), form('g', [widget('c')])], true));
    const next = mergeState(prev, reply);
    expect(next.complete).toBe(true);
    expect(Object.keys(next.forms)).toEqual(['f', 'g']);
    expect(next.forms.g).toBe(prev.forms.g);
    expect(next.forms.f.widgets[0]).toBe(prev.forms.f.widgets[0]);
    expect(next.forms.f.widgets[1].props.text).toBe('x');
  });
});

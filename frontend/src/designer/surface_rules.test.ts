// The surface's small rules outside the components: the tree's rows, stacking limits, the format
// bar's font size and controls, the new-form name, typed text and where a menu opens.
import { describe, expect, it } from 'vitest';
import type { FormDoc, WidgetDoc } from '../api/store';
import { menuSpot } from './context_menu';
import { fontSizeValue, formatKeys } from './format';
import { defaultFormName, formNameTaken } from './form_name';
import { PRESETS } from './presets';
import { canReorder } from './stacking';
import { ancestors, treeRows } from './tree_rows';
import { typedText } from './typing';
import { typeDef } from './catalog';

const w = (id: string, parentId: string | null = null, type = 'Button'): WidgetDoc =>
  ({ id, type, name: `${type}_${id}`, x: 0, y: 0, w: 10, h: 10, parentId, props: {}, events: {} });
const form = (id: string, widgets: WidgetDoc[]): FormDoc => ({ id, name: `F${id}`, width: 400, height: 300, widgets });

describe('structure tree rows', () => {
  // Children under their parent in form order, depth by nesting, child counts; a widget whose
  // parent is gone hangs on the form instead of vanishing from the tree.
  const f = form('1', [w('a', null, 'Frame'), w('b'), w('c', 'a'), w('d', 'a', 'Frame'), w('e', 'd'), w('orphan', 'gone')]);
  const shape = (rows: ReturnType<typeof treeRows>) => rows.map((r) => `${'.'.repeat(r.depth)}${r.id}:${r.children}`);

  it.each([
    [new Set<string>(), ['1:6', '.a:2', '..c:0', '..d:1', '...e:0', '.b:0', '.orphan:0']],
    [new Set(['d']), ['1:6', '.a:2', '..c:0', '..d:1', '.b:0', '.orphan:0']],
    [new Set(['a']), ['1:6', '.a:2', '.b:0', '.orphan:0']],
    [new Set(['1']), ['1:6']],
  ])('collapsed %o', (collapsed, want) => expect(shape(treeRows([f], collapsed))).toEqual(want));

  it('lists every form with its own widgets', () => {
    const rows = treeRows([f, form('2', [w('x')])], new Set(['1']));
    expect(rows.map((r) => [r.kind, r.id, r.formId])).toEqual([['form', '1', '1'], ['form', '2', '2'], ['widget', 'x', '2']]);
  });

  it('keeps widgets of a parent loop in the tree', () => {
    const loop = form('3', [w('p', 'q'), w('q', 'p')]);
    expect(treeRows([loop], new Set()).filter((r) => r.kind === 'widget').map((r) => r.id).sort()).toEqual(['p', 'q']);
  });

  it('finds ancestors nearest first and stops on a parent loop', () => {
    expect(ancestors(f, 'e')).toEqual(['d', 'a']);
    expect(ancestors(form('3', [w('p', 'q'), w('q', 'p'), w('r', 'p')]), 'r')).toEqual(['p', 'q']);
  });
});

describe('stacking among siblings', () => {
  // Siblings are the widgets with the same parent: a widget of another parent in between must
  // not make "front" look possible for the last sibling.
  const f = form('1', [w('a'), w('frame', null, 'Frame'), w('in', 'frame'), w('b')]);
  it.each([
    ['a', 'front', true], ['a', 'up', true], ['a', 'back', false], ['a', 'down', false],
    ['b', 'front', false], ['b', 'up', false], ['b', 'back', true],
    ['in', 'front', false], ['in', 'back', false],
    ['missing', 'front', false],
  ] as const)('%s %s → %s', (id, mode, want) => expect(canReorder(f, id, mode)).toBe(want));
});

describe('format bar', () => {
  it.each([
    ['12', 0, 12], ['12.6', 0, 13], ['3', 0, 6], ['500', 0, 200], ['', 0, null], ['abc', 0, null],
    [11, 1, 12], [6, -1, 6], [200, 1, 200],
  ] as const)('font size %o step %s → %s', (text, step, want) => expect(fontSizeValue(text, step)).toBe(want));

  it('disables what a type has no property for', () => {
    expect([...formatKeys('Button')].sort()).toEqual(
      ['align', 'bg', 'enabled', 'fg', 'fontBold', 'fontFamily', 'fontItalic', 'fontSize', 'fontUnderline', 'image', 'visible'].sort());
    const entry = formatKeys('Entry');
    expect(entry.has('fontSize') && entry.has('align')).toBe(true);
    expect(entry.has('fg') || entry.has('fontBold')).toBe(false);
    expect(formatKeys('NoSuchType').size).toBe(0);
  });
});

describe('new form names', () => {
  it.each([
    [['Form1'], 'Form2'],
    [['Form1', 'form2'], 'Form3'], // taken ignoring case
    [['Main', 'Form3'], 'Form4'],
    [[], 'Form1'],
  ])('after %o suggests %s', (names, want) => expect(defaultFormName(names)).toBe(want));

  it('finds a taken name ignoring case and spaces around it', () => {
    expect(formNameTaken(' formsecond ', ['Form1', 'FormSecond'])).toBe(true);
    expect(formNameTaken('FormThird', ['Form1', 'FormSecond'])).toBe(false);
  });
});

describe('typing and menus', () => {
  it.each([
    ['a\nb\r\nc', 'text', 'a b c'],
    ['a\nb', 'area', 'a\nb'],
  ] as const)('typed %o as %s', (v, kind, want) => expect(typedText(v, kind)).toBe(want));

  it.each([
    [[100, 100, 5], { x: 100, y: 100 }],
    [[1300, 100, 5], { x: 1366 - 210, y: 100 }], // kept 210 px from the right edge
    [[100, 700, 10], { x: 100, y: 768 - 300 - 16 }], // and 30 px per row plus 16 from the bottom
    [[100, 100, 40], { x: 100, y: 0 }],
  ])('menu at %o', (args, want) => expect(menuSpot(args[0], args[1], args[2], { w: 1366, h: 768 })).toEqual(want));
});

describe('preset layouts', () => {
  // Every preset must add only known types, inside its form, or the store would drop widgets.
  it.each(PRESETS.map((p) => [p.id, p] as const))('%s', (_id, p) => {
    for (const it of p.items) {
      const def = typeDef(it.type);
      expect(def, it.type).toBeDefined();
      expect(it.x + (it.w ?? def!.w)).toBeLessThanOrEqual(p.width);
      expect(it.y + (it.h ?? def!.h)).toBeLessThanOrEqual(p.height);
      for (const key of Object.keys(it.props ?? {})) expect(def!.props.map((q) => q.key), `${it.type}.${key}`).toContain(key);
    }
  });
  it('has the seven layouts', () => expect(PRESETS.map((p) => p.id)).toEqual(['login', 'files', 'data', 'editor', 'chat', 'admin', 'vision']));
});

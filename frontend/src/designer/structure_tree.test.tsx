// @vitest-environment jsdom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import type { FormDoc, WidgetDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { StructureTree } from './structure_tree';

const ROW_H = 22;

function bigForm(n: number): FormDoc {
  const widgets = Array.from({ length: n }, (_, i) =>
    ({ id: `w${i}`, type: 'Label', name: `Label${i}`, x: 0, y: 0, w: 10, h: 10, parentId: null, props: {}, events: {} }) as WidgetDoc);
  return { id: 'f1', name: 'Form1', width: 300, height: 200, widgets } as FormDoc;
}

function fakeCtx(form: FormDoc): EditorContext {
  const model = {
    state: { formOrder: [form.id], forms: { [form.id]: form }, activeFormId: form.id, selection: '', multi: [], meta: {} },
    forms: () => [form],
    activeForm: () => form,
    notify: () => undefined,
    op: async () => undefined,
  };
  return { model } as unknown as EditorContext;
}

describe('StructureTree on a big form', () => {
  // The first drawing is cut to what the box shows: a cut that loses rows for good, or that
  // changes the scroll height (the scrollbar jumping once the rest arrives), is a fault.
  it('draws the rows its box shows first, keeps the whole scroll height, then draws every row', async () => {
    const root = document.createElement('div');
    document.body.append(root);
    const rows = () => root.querySelectorAll('[data-tree-id]');
    const height = () => {
      const spacer = root.querySelector<HTMLElement>('.dz-tree-rows > [aria-hidden="true"]');
      return rows().length * ROW_H + (spacer ? parseInt(spacer.style.height, 10) : 0);
    };
    render(<StructureTree ctx={fakeCtx(bigForm(120))} />, root);
    const first = rows().length;
    expect(first).toBeGreaterThan(0);
    expect(first).toBeLessThan(40);
    expect(height()).toBe(121 * ROW_H);

    await act(async () => {
      await new Promise((r) => setTimeout(r, 150));
    });
    expect(rows().length).toBe(121);
    expect(root.querySelector('[data-tree-widget="Label119"]')).not.toBeNull();
    expect(height()).toBe(121 * ROW_H);
    render(null, root);
    root.remove();
  });
});

// @vitest-environment jsdom
import { render } from 'preact';
import { describe, expect, it } from 'vitest';
import type { FormDoc, WidgetDoc } from '../api/store';
import { FormWindow } from './form_window';
import { layout } from './geometry';

const widget = (id: string, type: string, parentId: string | null, props: Record<string, unknown> = {}): WidgetDoc =>
  ({ id, type, name: id, x: 4, y: 4, w: 80, h: 40, parentId, props, events: {} }) as WidgetDoc;

function draw(root: HTMLElement, form: FormDoc, selected: string[] = []) {
  render(<FormWindow form={form} placed={layout(form)} selected={new Set(selected)} primary={selected[0] ?? null} locked={false} grid={{ size: 8, show: false }} />, root);
}

describe('FormWindow redraws', () => {
  // Containers are kept as they were drawn when their own objects did not change: a change deep
  // inside must still reach the screen.
  it('shows a change of a widget nested two containers deep, and selection changes inside them', () => {
    const root = document.createElement('div');
    const outer = widget('outer', 'Frame', null);
    const inner = widget('inner', 'Frame', 'outer');
    const label = widget('label', 'Label', 'inner', { text: 'before' });
    const side = widget('side', 'Label', null, { text: 'side' });
    const form = { id: 'f', name: 'Form1', width: 300, height: 200, widgets: [outer, inner, label, side] } as FormDoc;
    draw(root, form);
    const labelEl = () => root.querySelector('[data-widget-id="label"]')!;
    expect(labelEl().textContent).toContain('before');

    const edited = { ...form, widgets: [outer, inner, { ...label, props: { text: 'after' } }, side] };
    draw(root, edited);
    expect(labelEl().textContent).toContain('after');
    expect(root.querySelector('[data-widget-id="side"]')!.textContent).toContain('side');

    draw(root, edited, ['label']);
    expect(labelEl().getAttribute('aria-selected')).toBe('true');
    draw(root, edited, []);
    expect(labelEl().getAttribute('aria-selected')).toBeNull();

    // Removed from its container, the label leaves the drawing.
    draw(root, { ...edited, widgets: [outer, inner, side] });
    expect(root.querySelector('[data-widget-id="label"]')).toBeNull();
  });
});

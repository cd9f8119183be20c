// @vitest-environment jsdom
import { render } from 'preact';
import { describe, expect, it } from 'vitest';
import type { FormDoc, WidgetDoc } from '../api/store';
import { FormWindow, customBar, titleHeight } from './form_window';
import { layout } from './geometry';

const widget = (id: string, type: string, parentId: string | null, props: Record<string, unknown> = {}): WidgetDoc =>
  ({ id, type, name: id, x: 4, y: 4, w: 80, h: 40, parentId, props, events: {} }) as WidgetDoc;

function draw(root: HTMLElement, form: FormDoc, selected: string[] = [], bar: FormDoc | null = null) {
  render(<FormWindow form={form} bar={bar} placed={layout(form)} selected={new Set(selected)} primary={selected[0] ?? null} locked={false} grid={{ size: 8, show: false }} />, root);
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

describe('a form with an imported title bar', () => {
  const main = { id: 'm', name: 'Main', width: 300, height: 200, titleBarForm: 'b', widgets: [widget('ok', 'Button', null, { text: 'OK' })] } as FormDoc;
  const bar = {
    id: 'b', name: 'Bar', width: 400, height: 36, bgColor: '#203040',
    widgets: [
      { ...widget('title', 'Label', null, { text: 'My app' }), x: 8, y: 6, w: 100, h: 24 },
      // relative width: half of the strip the program gives the bar (the window's width)
      { ...widget('half', 'Frame', null), x: 0, y: 0, w: 0.5, h: 10 },
      { ...widget('close', 'Button', null, { text: 'X' }), x: 350, y: 4, w: 40, h: 28 },
      { ...widget('tick', 'Timer', null), x: 0, y: 0, w: 40, h: 28 },
    ],
  } as unknown as FormDoc;

  it('is found only when it names another form of the project', () => {
    const forms = { m: main, b: bar } as Record<string, FormDoc>;
    expect(customBar(main, forms)).toBe(bar);
    expect(customBar({ ...main, titleBarForm: 'm' }, forms)).toBeNull();
    expect(customBar({ ...main, titleBarForm: 'gone' }, forms)).toBeNull();
    expect(customBar({ ...main, titleBarForm: undefined }, forms)).toBeNull();
    expect(titleHeight(bar)).toBe(36);
    expect(titleHeight(null)).toBe(30);
  });

  it('draws the bar form in place of the system bar, the window wide and never pickable', () => {
    const root = document.createElement('div');
    draw(root, main, [], bar);
    const strip = root.querySelector<HTMLElement>('[data-titlebar]')!;
    expect(strip.dataset.titlebarForm).toBe('Bar');
    expect(strip.style.height).toBe('36px');
    expect(strip.style.backgroundColor).toBe('rgb(32, 48, 64)');
    expect(strip.textContent).toContain('My app');
    expect(strip.querySelector('[data-form-size]')).toBeNull();
    // No hooks of their own: a click on them is a click on the bar, which selects the form.
    expect(strip.querySelector('[data-widget-id]')).toBeNull();
    const boxes = [...strip.querySelectorAll<HTMLElement>(':scope > .w')];
    expect(boxes.map((b) => b.style.width)).toEqual(['100px', '150px', '40px']);  // the Timer is not drawn
    expect(root.querySelector('[data-widget-id="ok"]')).not.toBeNull();
  });
});

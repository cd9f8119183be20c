import { describe, expect, it } from 'vitest';
import type { FormDoc, WidgetDoc } from '../api/store';
import {
  bandBox, clampInside, fitZoom, freeSpot, layout, moveBox, reparentSpot, resizeBox, resizeForm, snap, touches, wheelZoom, zoomAround,
} from './geometry';
import { shownValue, toggledUnit, typedValue } from './geom_fields';
import { nudgeStep } from './actions/nudge';

const on = { size: 8, snap: true };
const off = { size: 8, snap: false };

describe('snap and clamp', () => {
  it.each([
    [29, on, 32], [28, on, 32], [27.9, on, 24], [29, off, 29], [29.5, off, 30],
    [3, { size: 1, snap: true }, 4], // a grid below 2 counts as 2
    [-5, on, -8],
  ])('snap(%s) with %o is %s', (v, grid, want) => expect(snap(v, grid)).toBe(want));

  it.each([
    [[-4, 10, 50, 20, 200, 100], { x: 0, y: 10 }],
    [[190, 95, 50, 20, 200, 100], { x: 150, y: 80 }],
    [[30, 30, 300, 200, 200, 100], { x: 0, y: 0 }], // larger than the parent: pinned at 0
  ])('clampInside%o', (args, want) => expect(clampInside(...(args as [number, number, number, number, number, number]))).toEqual(want));
});

describe('zoom', () => {
  it.each([
    [[700, 500, 900, 600], 0.7],
    [[2000, 2000, 400, 300], 1], // never above 1
    [[100, 100, 2000, 2000], 0.2], // never below 0.2
    [[700, 500, 900, 400], 0.7],
  ])('fitZoom%o = %s', (args, want) => expect(fitZoom(...(args as [number, number, number, number]))).toBe(want));

  it('wheel zoom stays inside 20 %–300 %, rounds to 0.01 and ignores tiny changes', () => {
    expect(wheelZoom(1, -100, 0)).toBe(1.2);
    expect(wheelZoom(1, 3, 1)).toBe(0.86);
    expect(wheelZoom(2.9, -10000, 0)).toBe(3);
    expect(wheelZoom(0.25, 10000, 0)).toBe(0.2);
    expect(wheelZoom(3, -50, 0)).toBeNull();
    expect(wheelZoom(1, 1, 0)).toBeNull();
  });

  it('zooming keeps the form point under the pointer in place', () => {
    const pan = { x: 40, y: 30 };
    const next = zoomAround(pan, 1, 2, 140, 130);
    // form point (100, 100) was under (140, 130) and still is
    expect(next.x + 100 * 2).toBe(140);
    expect(next.y + 100 * 2).toBe(130);
  });
});

describe('free spot', () => {
  const form = { w: 640, h: 420 };
  it('lines non-visual components up from the bottom left', () => {
    const at = (n: number) => freeSpot({ w: 132, h: 30 }, form, [], { nonVisual: true, nonVisualCount: n, centre: { x: 0, y: 0 }, grid: on });
    expect(at(0)).toEqual({ x: 8, y: 380 });
    expect(at(1)).toEqual({ x: 8, y: 342 });
    // rows per column: ⌊(420 − 48) / 38⌋ = 9, so the tenth chip starts a second column
    expect(at(9)).toEqual({ x: 150, y: 380 });
  });

  it('steps past the widgets already at the centre and stays inside the form', () => {
    const opts = { nonVisual: false, nonVisualCount: 0, centre: { x: 320, y: 210 }, grid: on };
    expect(freeSpot({ w: 96, h: 32 }, form, [], opts)).toEqual({ x: 272, y: 192 });
    expect(freeSpot({ w: 96, h: 32 }, form, [{ x: 272, y: 192, w: 96, h: 32 }], opts)).toEqual({ x: 320, y: 228 }); // three steps of 16 right, 12 down
    const full = [{ x: 0, y: 0, w: 640, h: 420 }];
    const spot = freeSpot({ w: 96, h: 32 }, form, full, opts);
    expect(spot.x + 96).toBeLessThanOrEqual(640);
    expect(spot.y + 32).toBeLessThanOrEqual(420);
  });
});

describe('drag geometry', () => {
  const start = { x: 16, y: 40, w: 96, h: 32 };
  it.each([
    [13, 0, on, 32], [13, 0, off, 29], [-100, 0, on, 0],
  ])('move by %s,%s puts x at %s', (dx, dy, grid, x) => expect(moveBox(start, dx, dy, grid).x).toBe(x));

  it.each([
    ['e', 20, 0, { x: 16, y: 40, w: 120, h: 32 }],
    ['w', 500, 0, { x: 104, y: 40, w: 8, h: 32 }], // right edge kept, 8 wide
    ['w', -100, 0, { x: 0, y: 40, w: 112, h: 32 }],
    ['n', 0, 100, { x: 16, y: 64, w: 96, h: 8 }],
    ['se', -200, -200, { x: 16, y: 40, w: 8, h: 8 }],
    ['nw', 8, 8, { x: 24, y: 48, w: 88, h: 24 }],
  ] as const)('resize %s by %s,%s', (h, dx, dy, want) => expect(resizeBox(start, h, dx, dy, on)).toEqual(want));

  it('form resize keeps at least 200 × 120', () => {
    expect(resizeForm({ w: 640, h: 420 }, 'se', 10.4, -500)).toEqual({ w: 650, h: 120 });
    expect(resizeForm({ w: 640, h: 420 }, 'w', 1000, 0)).toEqual({ w: 200, h: 420 });
  });

  it('a re-parented widget is centred on the pointer, its top 14 above it', () => {
    expect(reparentSpot({ x: 100, y: 60 }, 96, on)).toEqual({ x: 56, y: 48 });
    expect(reparentSpot({ x: 10, y: 5 }, 96, off)).toEqual({ x: 0, y: 0 });
  });

  it('a band catches boxes it touches, edges included', () => {
    const band = bandBox({ x: 50, y: 50 }, { x: 10, y: 10 });
    expect(band).toEqual({ x: 10, y: 10, w: 40, h: 40 });
    expect(touches(band, { x: 50, y: 50, w: 10, h: 10 })).toBe(true);
    expect(touches(band, { x: 51, y: 20, w: 10, h: 10 })).toBe(false);
  });

  it('arrow keys move by 1, the grid, or 10 with Shift', () => {
    expect(nudgeStep(false, off)).toBe(1);
    expect(nudgeStep(false, on)).toBe(8);
    expect(nudgeStep(true, on)).toBe(10);
  });
});

describe('layout', () => {
  const w = (id: string, parentId: string | null, x: number, y: number, ww: number, h: number, extra: Partial<WidgetDoc> = {}): WidgetDoc =>
    ({ id, type: 'Frame', name: id, x, y, w: ww, h, parentId, props: {}, events: {}, ...extra });
  const form = { id: 'f', name: 'Form1', width: 800, height: 600, widgets: [] } as unknown as FormDoc;

  it('resolves fractions against the parent and sums ancestors, also for orphans and cycles', () => {
    form.widgets = [
      w('c', 'a', 0.5, 10, 0.25, 20), // listed before its parent
      w('a', null, 100, 50, 400, 300),
      w('o', 'missing', 5, 5, 10, 10),
      w('p', 'q', 1, 1, 10, 10),
      w('q', 'p', 2, 2, 10, 10),
      w('r', null, 1, 0.5, 8, 8, { rel: { x: true } }),
    ];
    const placed = layout(form);
    expect(placed.get('c')!.abs).toEqual({ x: 300, y: 60, w: 100, h: 20 });
    expect(placed.get('o')!.abs.x).toBe(5);
    expect(placed.get('p')).toBeDefined();
    expect(placed.get('r')!.abs).toEqual({ x: 800, y: 300, w: 8, h: 8 });
  });
});

describe('geometry fields', () => {
  it.each([
    ['x', '25', true, { value: 0.25, relative: true }],
    ['x', '0.5', false, { value: 0.5, relative: true }],
    ['w', '3', false, { value: 8, relative: false }],
    ['x', 'abc', false, { value: 0, relative: false }],
    ['y', '120.4', false, { value: 120, relative: false }],
  ] as const)('typing %s into %s', (axis, text, percent, want) => expect(typedValue(axis, text, percent)).toEqual(want));

  it('the unit button converts against the parent and back', () => {
    expect(toggledUnit(225, false, 900)).toEqual({ value: 0.25, relative: true });
    expect(toggledUnit(0.25, true, 900)).toEqual({ value: 225, relative: false });
    expect(shownValue(0.25, true)).toBe('25');
    expect(shownValue(225, false)).toBe('225');
  });
});

// The design surface's arithmetic, kept apart from the page so that it can be checked by table:
// snapping, clamping, zoom and fit, the free spot of a click-added widget, drag and resize
// geometry, the rubber band and the place a widget takes in a new parent.
import type { FormDoc, WidgetDoc } from '../api/store';

export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const MIN_ZOOM = 0.2;
export const MAX_ZOOM = 3;
export const MIN_SIDE = 8;
export const MOVE_THRESHOLD = 2;
export const BAND_THRESHOLD = 3;
export const MIN_FORM_W = 200;
export const MIN_FORM_H = 120;

export interface Grid {
  size: number;
  snap: boolean;
}

/** With snapping, the nearest multiple of the grid (grid at least 2); without, a whole pixel. */
export function snap(value: number, grid: Grid): number {
  if (!grid.snap) return Math.round(value);
  const g = Math.max(2, grid.size);
  return Math.round(value / g) * g;
}

export const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** A position kept so that a w × h box lies inside a W × H parent (0 when it cannot). */
export function clampInside(x: number, y: number, w: number, h: number, parentW: number, parentH: number): { x: number; y: number } {
  return { x: clamp(x, 0, Math.max(0, parentW - w)), y: clamp(y, 0, Math.max(0, parentH - h)) };
}

/** The automatic zoom for a form in a canvas area of the given inner size (steps of 0.05, ≤ 1). */
export function fitZoom(areaW: number, areaH: number, formW: number, formH: number): number {
  const w = areaW - 64;
  const h = areaH - 76;
  return Math.max(MIN_ZOOM, Math.floor(Math.min(1, w / formW, h / formH) * 20) / 20);
}

/** deltaMode 1 = lines. Answers the new zoom, or null when it changed by less than 0.005. */
export function wheelZoom(zoom: number, deltaY: number, deltaMode: number): number | null {
  const k = deltaMode === 1 ? 0.05 : 0.0018;
  const next = Math.round(clamp(zoom * Math.exp(-deltaY * k), MIN_ZOOM, MAX_ZOOM) * 100) / 100;
  return Math.abs(next - zoom) < 0.005 ? null : next;
}

/** The pan that keeps the form point under (px, py) (canvas pixels) in place across a zoom. */
export function zoomAround(pan: { x: number; y: number }, zoom: number, next: number, px: number, py: number): { x: number; y: number } {
  const fx = (px - pan.x) / zoom;
  const fy = (py - pan.y) / zoom;
  return { x: px - fx * next, y: py - fy * next };
}

function overlaps(a: Box, b: Box): boolean {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/**
 * Where a click-added widget goes. Non-visual components line up in columns from the bottom
 * left; other widgets start at `centre` and step past the widgets already there.
 */
export function freeSpot(
  size: { w: number; h: number },
  form: { w: number; h: number },
  others: Box[],
  opts: { nonVisual: boolean; nonVisualCount: number; centre: { x: number; y: number }; grid: Grid },
): { x: number; y: number } {
  const { w, h } = size;
  if (opts.nonVisual) {
    const rows = Math.max(1, Math.floor((form.h - 48) / (h + 8)));
    const c = Math.floor(opts.nonVisualCount / rows);
    const k = opts.nonVisualCount % rows;
    return { x: clamp(8 + c * (w + 10), 8, Math.max(8, form.w - w)), y: Math.max(8, form.h - 40 - k * (h + 8)) };
  }
  const inside = (p: { x: number; y: number }) => clampInside(p.x, p.y, w, h, form.w, form.h);
  let p = inside({ x: snap(opts.centre.x - w / 2, opts.grid), y: snap(opts.centre.y - h / 2, opts.grid) });
  let pastRight = false;
  let pastBottom = false;
  for (let i = 0; i < 80 && others.some((o) => overlaps({ ...p, w, h }, o)); i++) {
    let x = p.x + 16;
    let y = p.y + 12;
    if (x + w > form.w) {
      pastRight = true;
      x = 8;
      y += 32;
    }
    if (y + h > form.h) {
      pastBottom = true;
      y = 8;
      x += 56;
    }
    p = { x, y };
    if (pastRight && pastBottom) break;
  }
  return inside(p);
}

/** A moved box: start plus the snapped offset, never left of or above 0. */
export function moveBox(start: Box, dx: number, dy: number, grid: Grid): Box {
  return { ...start, x: Math.max(0, snap(start.x + dx, grid)), y: Math.max(0, snap(start.y + dy, grid)) };
}

export type Handle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';
export const HANDLES: readonly Handle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];

/** A box resized by a handle; west and north keep the opposite edge; sides at least 8. */
export function resizeBox(start: Box, handle: Handle, dx: number, dy: number, grid: Grid): Box {
  let { x, y, w, h } = start;
  if (handle.includes('e')) w = Math.max(MIN_SIDE, snap(start.w + dx, grid));
  if (handle.includes('s')) h = Math.max(MIN_SIDE, snap(start.h + dy, grid));
  if (handle.includes('w')) {
    const right = start.x + start.w;
    x = Math.max(0, Math.min(right - MIN_SIDE, snap(start.x + dx, grid)));
    w = Math.max(MIN_SIDE, right - x);
  }
  if (handle.includes('n')) {
    const bottom = start.y + start.h;
    y = Math.max(0, Math.min(bottom - MIN_SIDE, snap(start.y + dy, grid)));
    h = Math.max(MIN_SIDE, bottom - y);
  }
  return { x, y, w, h };
}

/** The form's new size while its handle is dragged (at least 200 × 120). */
export function resizeForm(start: { w: number; h: number }, handle: Handle, dx: number, dy: number): { w: number; h: number } {
  let { w, h } = start;
  if (handle.includes('e')) w = start.w + dx;
  if (handle.includes('w')) w = start.w - dx;
  if (handle.includes('s')) h = start.h + dy;
  if (handle.includes('n')) h = start.h - dy;
  return { w: Math.max(MIN_FORM_W, Math.round(w)), h: Math.max(MIN_FORM_H, Math.round(h)) };
}

/** Where a widget dropped into a new parent goes: centred on the pointer, top 14 above it. */
export function reparentSpot(pointerInTarget: { x: number; y: number }, w: number, grid: Grid): { x: number; y: number } {
  return { x: Math.max(0, snap(pointerInTarget.x - w / 2, grid)), y: Math.max(0, snap(pointerInTarget.y - 14, grid)) };
}

/** A top-level status bar: along the bottom, full width. */
export function pinStatusBar(box: Box, form: { w: number; h: number }): Box {
  return { x: 0, w: form.w, y: Math.max(0, form.h - box.h), h: box.h };
}

/** The band between two points as a box. */
export function bandBox(a: { x: number; y: number }, b: { x: number; y: number }): Box {
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), w: Math.abs(a.x - b.x), h: Math.abs(a.y - b.y) };
}

/** Touching counts: edges included. */
export function touches(a: Box, b: Box): boolean {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// ---- resolving stored geometry ----------------------------------------------------------------

function relMarks(w: WidgetDoc): Record<string, unknown> {
  return w.rel && typeof w.rel === 'object' ? (w.rel as Record<string, unknown>) : {};
}

/** True when an axis holds a fraction of the parent (marked, or a number that reads as one). */
export function isRelative(w: WidgetDoc, key: 'x' | 'y' | 'w' | 'h'): boolean {
  const mark = relMarks(w)[key];
  if (mark === true) return true;
  if (mark === false) return false;
  const v = w[key];
  return typeof v === 'number' && Number.isFinite(v) && v >= 0 && v <= 1 && !Number.isInteger(v);
}

/** The widget's box in pixels inside a parent of that size. */
export function resolveBox(w: WidgetDoc, parent: { w: number; h: number }): Box {
  const axis = (key: 'x' | 'y' | 'w' | 'h', size: number) => {
    const v = typeof w[key] === 'number' ? (w[key] as number) : 0;
    return isRelative(w, key) ? v * size : v;
  };
  return { x: axis('x', parent.w), y: axis('y', parent.h), w: axis('w', parent.w), h: axis('h', parent.h) };
}

export interface Placed {
  widget: WidgetDoc;
  /** Relative to the parent. */
  box: Box;
  /** On the form. */
  abs: Box;
  depth: number;
}

/** Every widget of the form with its resolved box, parents before children; orphans at the top. */
export function layout(form: FormDoc): Map<string, Placed> {
  const out = new Map<string, Placed>();
  const byId = new Map(form.widgets.map((w) => [w.id, w]));
  const place = (w: WidgetDoc, trail: Set<string>): Placed => {
    const done = out.get(w.id);
    if (done) return done;
    const parent = w.parentId ? byId.get(w.parentId) : undefined;
    let base = { x: 0, y: 0, w: form.width, h: form.height, depth: -1 };
    if (parent && !trail.has(parent.id) && trail.size < 32) {
      const p = place(parent, new Set([...trail, w.id]));
      base = { x: p.abs.x, y: p.abs.y, w: Math.max(1, p.box.w), h: Math.max(1, p.box.h), depth: p.depth };
    }
    const box = resolveBox(w, base);
    const placed = { widget: w, box, abs: { ...box, x: base.x + box.x, y: base.y + box.y }, depth: base.depth + 1 };
    out.set(w.id, placed);
    return placed;
  };
  for (const w of form.widgets) place(w, new Set());
  return out;
}

/** The ids of the widget and everything inside it. */
export function subtree(form: FormDoc, id: string): Set<string> {
  const ids = new Set([id]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const w of form.widgets) {
      if (w.parentId && ids.has(w.parentId) && !ids.has(w.id)) {
        ids.add(w.id);
        grew = true;
      }
    }
  }
  return ids;
}

// The geometry fields of the property panel: what a typed value or the unit button stores.
export type Axis = 'x' | 'y' | 'w' | 'h';

/** The value a field shows: a percentage (2 decimals) for a relative axis, else pixels. */
export function shownValue(stored: number, relative: boolean): string {
  return relative ? String(Math.round(stored * 10000) / 100) : String(Math.round(stored));
}

export interface AxisPatch {
  value: number;
  /** True: the axis is marked relative; false: the mark goes. */
  relative: boolean;
}

const round4 = (v: number) => Math.round(v * 10000) / 10000;

/**
 * What typing into a field stores. In percent mode the number is a percentage. In pixel mode a
 * number between 0 and 1 that is not whole is a fraction (relative); sizes are at least 8 px.
 */
export function typedValue(axis: Axis, text: string, percent: boolean): AxisPatch {
  let n = Number(text.trim());
  if (!Number.isFinite(n) || text.trim() === '') n = 0;
  if (percent) return { value: round4(Math.max(0, n) / 100), relative: true };
  if (n > 0 && n < 1) return { value: round4(n), relative: true };
  const px = Math.round(n);
  return { value: axis === 'w' || axis === 'h' ? Math.max(8, px) : Math.max(0, px), relative: false };
}

/** The unit button: pixels become a fraction of the parent, a fraction becomes pixels. */
export function toggledUnit(stored: number, relative: boolean, parentSize: number): AxisPatch {
  if (relative) return { value: Math.round(stored * parentSize), relative: false };
  return { value: round4(stored / Math.max(1, parentSize)), relative: true };
}

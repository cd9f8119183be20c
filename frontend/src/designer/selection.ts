// The page's reading of the store's selection: the primary widget and the others (`multi`).
import type { StoreState } from '../api/store';

export function selectedIds(state: StoreState): string[] {
  return state.selection ? [state.selection, ...state.multi.filter((id) => id !== state.selection)] : [];
}

export function isSelected(state: StoreState, id: string): boolean {
  return state.selection === id || state.multi.includes(id);
}

/** A Ctrl/Shift click: adds the widget to the selection, or takes it out (the primary first). */
export function toggled(state: StoreState, id: string): string[] {
  const ids = selectedIds(state);
  return ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id];
}

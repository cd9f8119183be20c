// Whether a stacking change would move the widget among its siblings (the same parent), as the
// store decides: the menu greys out what would do nothing.
import type { FormDoc } from '../api/store';

export type LayerMode = 'front' | 'back' | 'up' | 'down';

export function canReorder(form: FormDoc, id: string, mode: LayerMode): boolean {
  const w = form.widgets.find((x) => x.id === id);
  if (!w) return false;
  const parent = w.parentId ?? '';
  const siblings = form.widgets.filter((x) => (x.parentId ?? '') === parent);
  const at = siblings.indexOf(w);
  return mode === 'front' || mode === 'up' ? at < siblings.length - 1 : at > 0;
}

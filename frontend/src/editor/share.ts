// Structural sharing between two copies of the store's state: a form that came back from the
// host unchanged keeps the objects the page already holds, widget by widget, so that whatever
// is drawn from an unchanged widget can be recognised by identity and left alone.
import type { FormDoc, WidgetDoc } from '../api/store';

/** Deep equality of two JSON values (objects compared key by key, order ignored). */
export function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!sameJson(a[i], b[i])) return false;
    return true;
  }
  if (Array.isArray(b)) return false;
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  const ob = b as Record<string, unknown>;
  for (const k of ka) if (!(k in ob) || !sameJson((a as Record<string, unknown>)[k], ob[k])) return false;
  return true;
}

/**
 * `next` with every widget equal to the one `prev` holds under the same id replaced by that
 * object; `prev` itself when nothing differs at all.
 */
export function shareForm(prev: FormDoc, next: FormDoc): FormDoc {
  if (prev === next) return prev;
  const old = new Map<string, WidgetDoc>();
  for (const w of prev.widgets) old.set(w.id, w);
  let same = prev.widgets.length === next.widgets.length;
  const widgets = next.widgets.map((w, i) => {
    const o = old.get(w.id);
    const kept = o && sameJson(o, w) ? o : w;
    if (kept !== prev.widgets[i]) same = false;
    return kept;
  });
  if (same && sameWithout(prev, next, 'widgets')) return prev;
  return { ...next, widgets };
}

function sameWithout(a: Record<string, unknown>, b: Record<string, unknown>, skip: string): boolean {
  const ka = Object.keys(a).filter((k) => k !== skip);
  if (ka.length !== Object.keys(b).filter((k) => k !== skip).length) return false;
  return ka.every((k) => k in b && sameJson(a[k], b[k]));
}

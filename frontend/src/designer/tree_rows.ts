// The structure tree's rows: each form with its widgets nested by parent, in form order, minus
// what collapsed nodes hide. A widget whose parent is missing hangs on the form.
import type { FormDoc } from '../api/store';

export interface TreeRow {
  kind: 'form' | 'widget';
  id: string;
  formId: string;
  name: string;
  type: string;
  depth: number;
  /** Widgets right below this node. */
  children: number;
}

export function treeRows(forms: readonly FormDoc[], collapsed: ReadonlySet<string>): TreeRow[] {
  const rows: TreeRow[] = [];
  for (const f of forms) {
    const ids = new Set(f.widgets.map((w) => w.id));
    const kids = new Map<string, FormDoc['widgets']>();
    for (const w of f.widgets) {
      const p = w.parentId && ids.has(w.parentId) && w.parentId !== w.id ? w.parentId : '';
      kids.set(p, [...(kids.get(p) ?? []), w]);
    }
    rows.push({ kind: 'form', id: f.id, formId: f.id, name: f.name, type: '', depth: 0, children: f.widgets.length });
    if (collapsed.has(f.id)) continue;
    const seen = new Set<string>();
    const walk = (parent: string, depth: number) => {
      for (const w of kids.get(parent) ?? []) {
        if (seen.has(w.id)) continue;
        seen.add(w.id);
        rows.push({ kind: 'widget', id: w.id, formId: f.id, name: w.name, type: w.type, depth, children: kids.get(w.id)?.length ?? 0 });
        if (!collapsed.has(w.id)) walk(w.id, depth + 1);
      }
    };
    walk('', 1);
  }
  return rows;
}

/** The ancestors of a widget, nearest first (at most 64, so a broken parent chain ends). */
export function ancestors(form: FormDoc, id: string): string[] {
  const byId = new Map(form.widgets.map((w) => [w.id, w]));
  const out: string[] = [];
  let p = byId.get(id)?.parentId;
  while (p && byId.has(p) && out.length < 64 && !out.includes(p)) {
    out.push(p);
    p = byId.get(p)?.parentId;
  }
  return out;
}

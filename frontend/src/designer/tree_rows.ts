// The structure tree's rows: each form with its widgets nested by parent, in form order, minus
// what collapsed nodes hide. A widget whose parent is missing (or which sits in a parent loop)
// hangs on the form.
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
      const list = kids.get(p);
      if (list) list.push(w);
      else kids.set(p, [w]);
    }
    rows.push({ kind: 'form', id: f.id, formId: f.id, name: f.name, type: '', depth: 0, children: f.widgets.length });
    const seen = new Set<string>();
    // Collapsed nodes still walk their descendants (unshown) so that those count as placed.
    const walk = (parent: string, depth: number, shown: boolean) => {
      for (const w of kids.get(parent) ?? []) {
        if (seen.has(w.id)) continue;
        seen.add(w.id);
        if (shown) rows.push({ kind: 'widget', id: w.id, formId: f.id, name: w.name, type: w.type, depth, children: kids.get(w.id)?.length ?? 0 });
        walk(w.id, depth + 1, shown && !collapsed.has(w.id));
      }
    };
    const open = !collapsed.has(f.id);
    walk('', 1, open);
    // A parent loop hangs off nothing: such widgets still get a row, at the top.
    for (const w of f.widgets) {
      if (seen.has(w.id)) continue;
      seen.add(w.id);
      if (open) rows.push({ kind: 'widget', id: w.id, formId: f.id, name: w.name, type: w.type, depth: 1, children: kids.get(w.id)?.length ?? 0 });
      walk(w.id, 2, open && !collapsed.has(w.id));
    }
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

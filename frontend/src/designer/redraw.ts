// Which drawn widgets a redraw of the form has to visit: those whose document object, box,
// selection or children changed since the last drawing, and every container above them (a
// container that is skipped skips its whole subtree). Everything else keeps its drawn nodes.
import type { WidgetDoc } from '../api/store';
import type { Box } from './geometry';

/** What a widget was drawn from. */
export interface Drawn {
  w: WidgetDoc;
  box: Box;
  selected: boolean;
  kids: readonly WidgetDoc[];
}

const sameBox = (a: Box, b: Box) => a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h;
const sameKids = (a: readonly WidgetDoc[], b: readonly WidgetDoc[]) => a.length === b.length && a.every((w, i) => w === b[i]);

/**
 * The ids to redraw, given what each widget was drawn from last time (`before`) and now
 * (`now`), and each widget's parent id in `now`. With `all`, every widget is redrawn (a change
 * every drawing depends on, such as the language).
 */
export function redrawSet(before: ReadonlyMap<string, Drawn>, now: ReadonlyMap<string, Drawn>, parentOf: ReadonlyMap<string, string>, all = false): Set<string> {
  const out = new Set<string>();
  for (const [id, d] of now) {
    if (out.has(id)) continue;
    const b = before.get(id);
    if (!all && b && b.w === d.w && b.selected === d.selected && sameBox(b.box, d.box) && sameKids(b.kids, d.kids)) continue;
    // This widget and its containers, up to the form (the walk stops at one already marked).
    let at: string | undefined = id;
    for (let n = 0; at !== undefined && !out.has(at) && n <= now.size; n++) {
      out.add(at);
      at = parentOf.get(at);
    }
  }
  return out;
}

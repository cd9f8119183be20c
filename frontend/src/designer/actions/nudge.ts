// Arrow keys move the primary selected widget by 1 px, by the grid with snapping, by 10 with
// Shift; never below 0; a run of presses is one undo step ("nudge:<id>").
import type { ActionName, EditorAction, EditorContext } from '../../editor/actions/types';
import { layout } from '../geometry';
import { failed, hasSelection } from './design_only';

/** The distance one press moves. */
export function nudgeStep(shift: boolean, grid: { size: number; snap: boolean }): number {
  return shift ? 10 : grid.snap ? Math.max(2, grid.size) : 1;
}

function nudge(name: ActionName, key: string, dx: number, dy: number): EditorAction {
  return {
    name,
    label: 'designer.nudge',
    keyTest: (e) => !e.ctrlKey && !e.metaKey && !e.altKey && e.key === key,
    enabled: hasSelection,
    perform: (ctx: EditorContext, e?: KeyboardEvent) => {
      const { model } = ctx;
      const form = model.activeForm();
      const id = model.state.selection;
      const p = form && id ? layout(form).get(id) : undefined;
      if (!p) return;
      const s = ctx.app.settings;
      const step = nudgeStep(e?.shiftKey === true, { size: s.gridSize || 8, snap: s.snapToGrid !== false });
      const move = { id, x: Math.max(0, p.box.x + dx * step), y: Math.max(0, p.box.y + dy * step) };
      return model.op('moveWidgets', { moves: [move], key: `nudge:${id}` }).then(() => undefined, failed);
    },
  };
}

export const nudgeLeft = nudge('nudge.left', 'ArrowLeft', -1, 0);
export const nudgeRight = nudge('nudge.right', 'ArrowRight', 1, 0);
export const nudgeUp = nudge('nudge.up', 'ArrowUp', 0, -1);
export const nudgeDown = nudge('nudge.down', 'ArrowDown', 0, 1);

// What the surface's keys need: the design view showing a form, and the selection.
import type { EditorContext } from '../../editor/actions/types';
import { toast } from '../../ui/toast';
import { selectedIds } from '../selection';

export function designing({ model }: EditorContext): boolean {
  return model.view === 'design' && !model.isConsole() && model.activeForm() !== null;
}

export function hasSelection(ctx: EditorContext): boolean {
  return designing(ctx) && selectedIds(ctx.model.state).length > 0;
}

export const failed = (err: unknown) => toast('err', (err as Error).message);

/** Plain key: no Ctrl, Alt or Meta. */
export const plain = (e: KeyboardEvent) => !e.ctrlKey && !e.metaKey && !e.altKey;

export function noTextSelected(): boolean {
  const sel = typeof window !== 'undefined' ? window.getSelection() : null;
  return !sel || sel.isCollapsed;
}

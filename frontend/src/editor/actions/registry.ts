// Every editor action, and the one dispatcher that runs them for clicks, keys and menus.
import { back } from './back';
import { backupNow } from './backup_now';
import { backupOpen } from './backup_open';
import { debug } from './debug';
import { debugContinue, debugInto, debugOut, debugOver } from './debug_step';
import { diagnostics } from './diagnostics';
import { help } from './help';
import { publish } from './publish';
import { redo } from './redo';
import { run } from './run';
import { save } from './save';
import { stop } from './stop';
import type { ActionName, EditorAction, EditorContext } from './types';
import { undo } from './undo';
import { viewCode } from './view_code';
import { viewDesign } from './view_design';
import { contextMenu } from '../../designer/actions/context_menu';
import { copy } from '../../designer/actions/copy';
import { cut } from '../../designer/actions/cut';
import { deleteSelection } from '../../designer/actions/delete';
import { duplicate } from '../../designer/actions/duplicate';
import { formAdd } from '../../designer/actions/form_add';
import { nudgeDown, nudgeLeft, nudgeRight, nudgeUp } from '../../designer/actions/nudge';
import { paste } from '../../designer/actions/paste';
import { selectForm, selectNext, selectPrev } from '../../designer/actions/select_step';
import { zoomFit } from '../../designer/actions/zoom_fit';

export const ACTIONS: readonly EditorAction[] = [
  save, undo, redo, viewDesign, viewCode, back, run, stop, debug, debugContinue, debugOver, debugInto, debugOut, backupNow, backupOpen, publish, help, diagnostics,
  // design surface
  deleteSelection, copy, cut, paste, duplicate, nudgeLeft, nudgeRight, nudgeUp, nudgeDown, selectNext, selectPrev, selectForm,
  zoomFit, formAdd, contextMenu,
];

export function findAction(name: ActionName): EditorAction {
  const a = ACTIONS.find((x) => x.name === name);
  if (!a) throw new Error(`unknown action ${name}`);
  return a;
}

export function isEnabled(name: ActionName, ctx: EditorContext): boolean {
  const a = findAction(name);
  return a.enabled ? a.enabled(ctx) : true;
}

/** Runs an action when it is enabled; failures go to the diagnostics log. */
export function runAction(name: ActionName, ctx: EditorContext, e?: KeyboardEvent): void {
  const a = findAction(name);
  if (a.enabled && !a.enabled(ctx)) return;
  Promise.resolve(a.perform(ctx, e)).catch((err) => console.error(`action ${name} failed`, err));
}

function inTextField(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  if (!el || !el.tagName) return false;
  // The surface's typing field takes the editor's keys until something has been typed into it.
  if (el.dataset?.typing === 'idle') return false;
  return el.tagName === 'INPUT' || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT' || el.isContentEditable;
}

/**
 * The action whose shortcut this key event is, or null. Keys do nothing during an input-method
 * composition or while a dialog is open; in a text field only the actions marked `inFields`
 * apply. With a context only enabled actions count (F5 runs, or continues while debugging);
 * without one, the debugger's keys are left out. A
 * key claimed by two actions runs neither and warns.
 */
export function actionForKey(
  e: KeyboardEvent,
  dialogOpen: boolean,
  actions: readonly EditorAction[] = ACTIONS,
  ctx?: EditorContext,
): EditorAction | null {
  if (e.isComposing || e.keyCode === 229) return null;
  const typing = inTextField(e.target);
  const matches = actions.filter((a) => a.keyTest?.(e) && (ctx ? !a.enabled || a.enabled(ctx) : !a.debugKey));
  if (matches.length > 1) {
    console.warn(`shortcut claimed twice: ${matches.map((m) => m.name).join(', ')}`);
    return null;
  }
  const a = matches[0];
  if (!a) return null;
  if (dialogOpen && a.name !== 'save') return null;
  if (typing && !a.inFields) return null;
  return a;
}

// What an editor action is and what it may reach. One file per action registers itself in
// `registry.ts`; one dispatcher runs them for clicks, keys and menus alike.
import type { App } from '../../app/app';
import type { EditorModel } from '../model';
import type { RunState } from '../run_state';

export type ActionName =
  | 'save'
  | 'undo'
  | 'redo'
  | 'view.design'
  | 'view.code'
  | 'back'
  | 'run'
  | 'stop'
  | 'debug'
  | 'debug.continue'
  | 'debug.over'
  | 'debug.into'
  | 'debug.out'
  | 'backup.now'
  | 'backup.open'
  | 'publish'
  | 'help'
  | 'diagnostics'
  // design surface
  | 'delete'
  | 'copy'
  | 'cut'
  | 'paste'
  | 'duplicate'
  | 'nudge.left'
  | 'nudge.right'
  | 'nudge.up'
  | 'nudge.down'
  | 'select.next'
  | 'select.prev'
  | 'select.form'
  | 'zoom.fit'
  | 'form.add'
  | 'context.menu';

export type DialogName = 'backup' | 'help' | 'diagnostics' | 'publish' | 'disk-changed' | 'folder-gone' | 'read-only' | null;

export interface EditorContext {
  app: App;
  model: EditorModel;
  run: RunState;
  openDialog(name: DialogName): void;
  dialog: DialogName;
}

export interface EditorAction {
  name: ActionName;
  /** i18n key of the label. */
  label: string;
  /** True when the key event is this action's shortcut. */
  keyTest?(e: KeyboardEvent): boolean;
  /** Shortcuts that work while a text field has the focus (Ctrl+S, F5). */
  inFields?: boolean;
  enabled?(ctx: EditorContext): boolean;
  /** Its shortcut applies only while a program is being debugged (F5 continues then). */
  debugKey?: boolean;
  /** `e`: the key event when a shortcut ran the action. */
  perform(ctx: EditorContext, e?: KeyboardEvent): void | Promise<void>;
}

export const ctrl = (e: KeyboardEvent) => e.ctrlKey || e.metaKey;

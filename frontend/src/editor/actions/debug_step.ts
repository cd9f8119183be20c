// The debugger's stepping commands: continue (F5), step over (F10), step into (F11) and step out
// (Shift+F11). They apply while the program stands at a stop; a send error becomes a toast.
import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import type { ActionName, EditorAction } from './types';

function step(name: ActionName, cmd: 'c' | 'n' | 's' | 'r', label: string, keyTest: (e: KeyboardEvent) => boolean): EditorAction {
  return {
    name,
    label,
    inFields: true,
    debugKey: true,
    keyTest,
    enabled: ({ run }) => run.debugging && run.stop !== null,
    async perform({ model, run }) {
      try {
        await run.command(cmd);
        model.debugLine = null;
        model.notify();
      } catch (err) {
        toast('err', t('debug.sendFailed', (err as Error).message));
      }
    },
  };
}

export const debugContinue = step('debug.continue', 'c', 'debug.continue', (e) => e.key === 'F5' && !e.shiftKey && !e.ctrlKey);
export const debugOver = step('debug.over', 'n', 'debug.over', (e) => e.key === 'F10' && !e.shiftKey);
export const debugInto = step('debug.into', 's', 'debug.into', (e) => e.key === 'F11' && !e.shiftKey);
export const debugOut = step('debug.out', 'r', 'debug.out', (e) => e.key === 'F11' && e.shiftKey);

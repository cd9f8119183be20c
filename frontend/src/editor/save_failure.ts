// One answer to a failed save, wherever it started (Ctrl+S, Run, leaving the editor): a change
// made on disk by another writer, a vanished or read-only folder opens the dialog that lets the
// user choose; anything else is a message in the user's language.
import { t } from '../i18n';
import { toast } from '../ui/toast';
import type { EditorContext } from './actions/types';
import { SaveRefused } from './model';

export function reportSaveFailure(ctx: EditorContext, err: unknown): void {
  if (err instanceof SaveRefused) {
    if (err.code === 'DISK_CHANGED') {
      ctx.model.diskChanged = err.files;
      ctx.openDialog('disk-changed');
    } else if (err.code === 'FOLDER_GONE') {
      ctx.openDialog('folder-gone');
    } else if (err.code === 'READ_ONLY') {
      ctx.openDialog('read-only');
    } else {
      toast('err', err.message);
    }
    return;
  }
  toast('err', t('editor.saveFailed', err instanceof Error ? err.message : String(err)));
}

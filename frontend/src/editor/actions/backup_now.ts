import { backupProject } from '../../api/backups';
import { backupStamp } from '../../app/open_flow';
import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import { ctrl, type EditorAction } from './types';

/** Ctrl+B: saves, then backs the project up under the current time. */
export const backupNow: EditorAction = {
  name: 'backup.now',
  label: 'backup.now',
  keyTest: (e) => ctrl(e) && !e.shiftKey && (e.key === 'b' || e.key === 'B'),
  async perform({ app, model }) {
    try {
      if (model.state.dirty) await model.save();
      const keep = app.settings.backupCount > 0 ? app.settings.backupCount : 10;
      const path = await backupProject(model.dir, backupStamp(), keep);
      toast('ok', t('backup.done', path.split(/[\\/]/).pop() ?? path));
    } catch (err) {
      toast('err', t('backup.failed', (err as Error).message));
    }
  },
};

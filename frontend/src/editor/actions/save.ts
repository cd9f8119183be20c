import { checkDeletedHandlers } from '../../designer/handler_code';
import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import { reportSaveFailure } from '../save_failure';
import { ctrl, type EditorAction } from './types';

/** Saves (after any save already running) and says so; a failure shows its error. */
export const save: EditorAction = {
  name: 'save',
  label: 'editor.save',
  inFields: true,
  keyTest: (e) => ctrl(e) && !e.shiftKey && (e.key === 's' || e.key === 'S'),
  async perform(ctx) {
    const { app, model } = ctx;
    try {
      await checkDeletedHandlers(ctx);
      await model.save();
      app.addRecent(model.dir, model.name);
      toast('ok', t('editor.saved'));
    } catch (err) {
      reportSaveFailure(ctx, err);
    }
  },
};

import { showLauncher } from '../../app/screens';
import { t } from '../../i18n';
import { ask } from '../../ui/modal';
import { reportSaveFailure } from '../save_failure';
import type { EditorAction } from './types';

/** Leaves the project: unsaved changes are saved first when the user says so. */
export const back: EditorAction = {
  name: 'back',
  label: 'editor.back',
  async perform(ctx) {
    const { app, model } = ctx;
    if (model.state.dirty || model.codeDirty.size > 0) {
      const answer = await ask({ title: t('editor.leaveTitle'), message: t('editor.leaveMsg'), ok: t('editor.leaveSave'), extra: t('editor.leaveDiscard'), strict: true, escapeValue: '' });
      if (answer === null || answer === '') return;
      if (answer === true) {
        try {
          await model.save();
        } catch (err) {
          reportSaveFailure(ctx, err);
          return;
        }
      }
    }
    await model.dispose();
    await showLauncher(app);
  },
};

import { runProject } from '../../api/runner';
import { t } from '../../i18n';
import { checkPunctuation } from '../punctuation_check';
import type { EditorAction } from './types';
import { prepareRun } from './prepare_run';

/** Saves, checks the code for full-width punctuation, then runs main.py as the tracked child. */
export const run: EditorAction = {
  name: 'run',
  label: 'editor.run',
  inFields: true,
  keyTest: (e) => e.key === 'F5' && !e.shiftKey && !e.ctrlKey,
  enabled: ({ run }) => !run.running,
  async perform(ctx) {
    const python = await prepareRun(ctx);
    if (python === null) return;
    if (!(await checkPunctuation(ctx))) return;
    const { model, run: state } = ctx;
    model.setDock('output');
    state.begin('run', t('run.starting'));
    try {
      await runProject(model.dir, python, 'main.py');
    } catch (err) {
      state.failed((err as Error).message === 'NO_PYTHON' ? t('run.noPython') : (err as Error).message);
    }
  },
};

import { runProject } from '../../api/runner';
import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import type { EditorAction } from './types';

/** Saves, then runs main.py with the chosen interpreter as the tracked child. */
export const run: EditorAction = {
  name: 'run',
  label: 'editor.run',
  inFields: true,
  keyTest: (e) => e.key === 'F5' && !e.shiftKey && !e.ctrlKey,
  enabled: ({ run }) => !run.running,
  async perform({ app, model, run: state }) {
    try {
      await model.save();
    } catch (err) {
      toast('err', t('editor.saveFailed', (err as Error).message));
      return;
    }
    model.setDock('output');
    state.start(t('run.starting'));
    try {
      await runProject(model.dir, app.settings.pythonPath || 'python3', 'main.py');
    } catch (err) {
      state.running = false;
      state.push('stderr', (err as Error).message === 'NO_PYTHON' ? t('run.noPython') : (err as Error).message);
    }
  },
};

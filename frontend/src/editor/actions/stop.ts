import { debugCommand, stopProject } from '../../api/runner';
import { t } from '../../i18n';
import type { EditorAction } from './types';

/** Ends the running program; a debugged one is first told to quit. */
export const stop: EditorAction = {
  name: 'stop',
  label: 'editor.stop',
  enabled: ({ run }) => run.running,
  async perform({ run }) {
    if (run.debugging) {
      await debugCommand('q').catch(() => undefined);
    } else {
      run.push(t('run.stopped'), 'sys');
    }
    await stopProject();
  },
};

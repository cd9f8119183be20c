import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import type { EditorAction } from './types';

// The debugger arrives with the code and run tools; until then the place says so plainly.
export const debug: EditorAction = {
  name: 'debug',
  label: 'editor.debug',
  enabled: ({ run }) => !run.running,
  perform: () => toast('info', t('common.notYet')),
};

import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import type { EditorAction } from './types';

// Packaging has its own dialog (not part of this build yet): say so plainly.
export const publish: EditorAction = {
  name: 'publish',
  label: 'editor.publish',
  perform: () => toast('info', t('common.notYet')),
};

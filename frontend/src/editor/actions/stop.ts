import { stopProject } from '../../api/runner';
import type { EditorAction } from './types';

export const stop: EditorAction = {
  name: 'stop',
  label: 'editor.stop',
  enabled: ({ run }) => run.running,
  perform: () => stopProject(),
};

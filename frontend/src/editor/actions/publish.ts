import type { EditorAction } from './types';

/** Opens the packaging dialog (refused while a program runs: the build driver needs the runner). */
export const publish: EditorAction = {
  name: 'publish',
  label: 'editor.publish',
  enabled: ({ run }) => !run.running,
  perform: ({ openDialog }) => openDialog('publish'),
};

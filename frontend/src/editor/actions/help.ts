import type { EditorAction } from './types';

export const help: EditorAction = {
  name: 'help',
  label: 'launcher.help',
  keyTest: (e) => e.key === 'F1',
  perform: ({ openDialog }) => openDialog('help'),
};

import type { EditorAction } from './types';

export const diagnostics: EditorAction = {
  name: 'diagnostics',
  label: 'diag.title',
  perform: ({ openDialog }) => openDialog('diagnostics'),
};

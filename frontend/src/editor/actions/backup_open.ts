import { ctrl, type EditorAction } from './types';

/** Ctrl+R: the backup dialog. */
export const backupOpen: EditorAction = {
  name: 'backup.open',
  label: 'backup.title',
  keyTest: (e) => ctrl(e) && !e.shiftKey && (e.key === 'r' || e.key === 'R'),
  perform: ({ openDialog }) => openDialog('backup'),
};

import type { EditorAction } from './types';

export const viewCode: EditorAction = {
  name: 'view.code',
  label: 'editor.code',
  perform: ({ model }) => model.setView('code'),
};

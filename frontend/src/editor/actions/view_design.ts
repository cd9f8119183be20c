import type { EditorAction } from './types';

export const viewDesign: EditorAction = {
  name: 'view.design',
  label: 'editor.design',
  enabled: ({ model }) => !model.isConsole(),
  perform: ({ model }) => model.setView('design'),
};

import { ctrl, type EditorAction } from './types';

export const redo: EditorAction = {
  name: 'redo',
  label: 'editor.redo',
  keyTest: (e) => ctrl(e) && ((e.key === 'y' || e.key === 'Y') || (e.shiftKey && (e.key === 'z' || e.key === 'Z'))),
  enabled: ({ model }) => model.state.canRedo,
  perform: ({ model }) => model.op('redo').then(() => undefined),
};

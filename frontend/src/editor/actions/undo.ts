import { ctrl, type EditorAction } from './types';

export const undo: EditorAction = {
  name: 'undo',
  label: 'editor.undo',
  keyTest: (e) => ctrl(e) && !e.shiftKey && (e.key === 'z' || e.key === 'Z'),
  enabled: ({ model }) => model.state.canUndo,
  perform: ({ model }) => model.op('undo').then(() => undefined),
};

import { ctrl, type EditorAction } from '../../editor/actions/types';
import { failed, hasSelection } from './design_only';

export const duplicate: EditorAction = {
  name: 'duplicate',
  label: 'designer.duplicate',
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'd',
  enabled: hasSelection,
  perform: ({ model }) => model.op('duplicate', { id: model.state.selection }).then(() => undefined, failed),
};

import type { EditorAction } from '../../editor/actions/types';
import { failed, hasSelection, plain } from './design_only';

export const deleteSelection: EditorAction = {
  name: 'delete',
  label: 'designer.delete',
  keyTest: (e) => plain(e) && e.key === 'Delete',
  enabled: hasSelection,
  perform: ({ model }) => model.op('deleteSelected').then(() => undefined, failed),
};

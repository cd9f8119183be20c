import type { EditorAction } from '../../editor/actions/types';
import { failed } from './design_only';

export const formAdd: EditorAction = {
  name: 'form.add',
  label: 'editor.addForm',
  enabled: ({ model }) => !model.isConsole(),
  perform: ({ model }) => model.op('addForm', {}).then(() => undefined, failed),
};

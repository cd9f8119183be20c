// Tab / Shift+Tab walk the selection through the form's widgets in list order, wrapping; Escape
// selects the form.
import type { EditorAction } from '../../editor/actions/types';
import { designing, failed, hasSelection } from './design_only';

function step(dir: 1 | -1): EditorAction['perform'] {
  return ({ model }) => {
    const widgets = model.activeForm()?.widgets ?? [];
    const at = widgets.findIndex((w) => w.id === model.state.selection);
    if (at < 0 || widgets.length === 0) return;
    const next = widgets[(at + dir + widgets.length) % widgets.length]!;
    return model.op('select', { id: next.id }).then(() => undefined, failed);
  };
}

export const selectNext: EditorAction = {
  name: 'select.next', label: 'designer.selectNext',
  keyTest: (e) => e.key === 'Tab' && !e.shiftKey && !e.ctrlKey && !e.altKey, enabled: hasSelection, perform: step(1),
};
export const selectPrev: EditorAction = {
  name: 'select.prev', label: 'designer.selectPrev',
  keyTest: (e) => e.key === 'Tab' && e.shiftKey && !e.ctrlKey && !e.altKey, enabled: hasSelection, perform: step(-1),
};
export const selectForm: EditorAction = {
  name: 'select.form', label: 'designer.selectForm',
  keyTest: (e) => e.key === 'Escape' && !e.ctrlKey && !e.altKey, enabled: designing,
  perform: ({ model }) => model.op('selectForm').then(() => undefined, failed),
};

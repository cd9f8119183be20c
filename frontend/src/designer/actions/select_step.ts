// Tab / Shift+Tab walk the selection through the form's widgets in list order, wrapping; Escape
// selects the form. Tab steps the selection only while no control holds the keyboard focus (after
// a click on the surface): on a button, a toolbox entry or a field it moves the focus, as
// everywhere, so that the keyboard alone reaches every control of the window.
import type { EditorAction } from '../../editor/actions/types';
import { designing, failed, hasSelection } from './design_only';

// Whether the last press of a pointer was on the form's surface (which leaves the focus on the
// page itself, as no control took it).
let pressedOnSurface = false;
if (typeof window !== 'undefined') {
  window.addEventListener('pointerdown', (e) => {
    pressedOnSurface = !!(e.target as Element | null)?.closest?.('[data-form-surface]');
  }, true);
}

function onSurface(e: KeyboardEvent): boolean {
  const target = e.target as HTMLElement | null;
  if (target?.closest?.('[data-form-surface]')) return true;
  return pressedOnSurface && (!target || target === document.body || target === document.documentElement);
}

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
  keyTest: (e) => e.key === 'Tab' && !e.shiftKey && !e.ctrlKey && !e.altKey && onSurface(e), enabled: hasSelection, perform: step(1),
};
export const selectPrev: EditorAction = {
  name: 'select.prev', label: 'designer.selectPrev',
  keyTest: (e) => e.key === 'Tab' && e.shiftKey && !e.ctrlKey && !e.altKey && onSurface(e), enabled: hasSelection, perform: step(-1),
};
export const selectForm: EditorAction = {
  name: 'select.form', label: 'designer.selectForm',
  keyTest: (e) => e.key === 'Escape' && !e.ctrlKey && !e.altKey, enabled: designing,
  perform: ({ model }) => model.op('selectForm').then(() => undefined, failed),
};

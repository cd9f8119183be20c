// The context menu from the keyboard (the menu key or Shift+F10): the widget menu of the
// selected widget, below it, or the canvas menu at the form's centre.
import type { EditorAction } from '../../editor/actions/types';
import { designView } from '../view_state';
import { designing } from './design_only';

export const contextMenu: EditorAction = {
  name: 'context.menu',
  label: 'designer.contextMenu',
  keyTest: (e) => e.key === 'ContextMenu' || (e.shiftKey && e.key === 'F10'),
  enabled: designing,
  perform: ({ model }) => {
    const view = designView(model);
    const form = model.activeForm();
    const sel = model.state.selection;
    const el = document.querySelector<HTMLElement>(sel ? `[data-widget-id="${CSS.escape(sel)}"]` : '[data-form-surface]');
    if (!form || !el) return;
    const r = el.getBoundingClientRect();
    view.menu = sel
      ? { kind: 'widget', x: Math.round(r.left), y: Math.round(r.bottom + 2), widgetId: sel }
      : { kind: 'canvas', x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2), formX: form.width / 2, formY: form.height / 2 };
    model.notify();
  },
};

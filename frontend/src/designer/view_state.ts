// The design view's own state for one open project (not saved in it): zoom and pan, whether the
// user set them, and the surface's hooks that actions reach (fit, the visible centre).
import type { EditorModel } from '../editor/model';

export interface DesignView {
  zoom: number;
  pan: { x: number; y: number };
  userZoom: boolean;
  userPan: boolean;
  fittedFor: string;
  /** Set by the mounted surface: fits the active form (clearing the user marks when forced). */
  fit: (forced: boolean) => void;
  /** Set by the mounted surface: the centre of the visible canvas in form pixels. */
  visibleCentre: () => { x: number; y: number } | null;
  /** Redraws the surface after a change of this state. */
  changed: () => void;
  /** The menu editor open on the active form, if any. */
  menuEditor: 'main' | 'tray' | null;
  /** The right panel's tab. */
  panelTab: 'props' | 'events' | 'vars';
  openMenu: (kind: 'main' | 'tray' | null) => void;
  /** A dialog open on the active form (title bar, window icon). */
  formDialog: 'titleBar' | 'icon' | null;
  openFormDialog: (dialog: 'titleBar' | 'icon' | null) => void;
  /** A dialog open on one widget of the active form (from its menu or the properties tab). */
  widgetDialog: WidgetDialog | null;
  openWidgetDialog: (dialog: WidgetDialog | null) => void;
  /** Structure tree: collapsed form and widget nodes, its height, whether it is folded away. */
  collapsed: Set<string>;
  /** Forms other than the active one that the user opened in the tree. */
  openForms: Set<string>;
  treeHeight: number;
  treeClosed: boolean;
  /** The open context menu, if any (screen position and what it was opened on). */
  menu: ContextMenuAt | null;
}

export interface WidgetDialog {
  kind: 'menuList' | 'vars';
  widgetId: string;
}

export interface ContextMenuAt {
  kind: 'widget' | 'canvas' | 'form';
  x: number;
  y: number;
  /** The widget (widget menu) or the clicked point in form pixels (canvas menu). */
  widgetId?: string;
  formX?: number;
  formY?: number;
}

const views = new WeakMap<EditorModel, DesignView>();

export function designView(model: EditorModel): DesignView {
  let v = views.get(model);
  if (!v) {
    v = {
      zoom: 1,
      pan: { x: 32, y: 32 },
      userZoom: false,
      userPan: false,
      fittedFor: '',
      fit: () => undefined,
      visibleCentre: () => null,
      changed: () => undefined,
      menuEditor: null,
      panelTab: 'props',
      collapsed: new Set(),
      openForms: new Set(),
      treeHeight: 220,
      treeClosed: false,
      menu: null,
      openMenu: (kind) => {
        v!.menuEditor = kind;
        model.notify();
      },
      formDialog: null,
      openFormDialog: (dialog) => {
        v!.formDialog = dialog;
        model.notify();
      },
      widgetDialog: null,
      openWidgetDialog: (dialog) => {
        v!.widgetDialog = dialog;
        model.notify();
      },
    };
    views.set(model, v);
  }
  return v;
}

// The design view's centre below the form tabs: the zoom bar and the surface, and the menu
// editor or a widget's dialog when one is open.
import type { FormDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { runAction } from '../editor/actions/registry';
import { MenuEditor } from './menu_editor';
import { IconDialog, TitleBarDialog } from './form_dialogs';
import { MenuListEditor } from './menu_list_editor';
import { VarsDialog } from './vars_dialog';
import { Surface } from './surface';
import { designView } from './view_state';
import { MAX_ZOOM, MIN_ZOOM, clamp } from './geometry';

export function DesignCentre({ ctx, form }: { ctx: EditorContext; form: FormDoc }) {
  const view = designView(ctx.model);
  const dialog = view.widgetDialog;
  const dialogWidget = dialog ? form.widgets.find((w) => w.id === dialog.widgetId) : undefined;
  const closeDialog = () => view.openWidgetDialog(null);
  const step = (d: number) => {
    view.zoom = Math.round(clamp(view.zoom + d, MIN_ZOOM, MAX_ZOOM) * 100) / 100;
    view.userZoom = true;
    view.changed();
  };
  return (
    <div class="dz-centre">
      <div class="dz-zoombar" title={t('designer.zoomTip')}>
        <button type="button" aria-label={t('designer.zoomOut')} title={t('designer.zoomOut')} onClick={() => step(-0.1)}>−</button>
        <span data-zoom>{`${Math.round(view.zoom * 100)}%`}</span>
        <button type="button" aria-label={t('designer.zoomIn')} title={t('designer.zoomIn')} onClick={() => step(0.1)}>+</button>
        <button type="button" data-action="zoom.fit" onClick={() => runAction('zoom.fit', ctx)}>{t('designer.fit')}</button>
      </div>
      <Surface ctx={ctx} form={form} />
      {view.menuEditor && <MenuEditor ctx={ctx} form={form} kind={view.menuEditor} onClose={() => view.openMenu(null)} />}
      {view.formDialog === 'titleBar' && <TitleBarDialog ctx={ctx} form={form} onClose={() => view.openFormDialog(null)} />}
      {view.formDialog === 'icon' && <IconDialog ctx={ctx} onClose={() => view.openFormDialog(null)} />}
      {dialog?.kind === 'menuList' && dialogWidget && <MenuListEditor key={dialogWidget.id} ctx={ctx} widget={dialogWidget} onClose={closeDialog} />}
      {dialog?.kind === 'vars' && dialogWidget && <VarsDialog key={dialogWidget.id} ctx={ctx} widget={dialogWidget} onClose={closeDialog} />}
    </div>
  );
}

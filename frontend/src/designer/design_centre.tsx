// The design view's centre below the form tabs: the zoom bar and the surface, and the menu
// editor when it is open.
import type { FormDoc } from '../api/store';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { runAction } from '../editor/actions/registry';
import { MenuEditor } from './menu_editor';
import { Surface } from './surface';
import { designView } from './view_state';
import { MAX_ZOOM, MIN_ZOOM, clamp } from './geometry';

export function DesignCentre({ ctx, form }: { ctx: EditorContext; form: FormDoc }) {
  const view = designView(ctx.model);
  const step = (d: number) => {
    view.zoom = Math.round(clamp(view.zoom + d, MIN_ZOOM, MAX_ZOOM) * 100) / 100;
    view.userZoom = true;
    view.changed();
  };
  return (
    <div class="dz-centre">
      <div class="dz-zoombar" title={t('designer.zoomTip')}>
        <button type="button" aria-label="−" onClick={() => step(-0.1)}>−</button>
        <span data-zoom>{`${Math.round(view.zoom * 100)}%`}</span>
        <button type="button" aria-label="+" onClick={() => step(0.1)}>+</button>
        <button type="button" data-action="zoom.fit" onClick={() => runAction('zoom.fit', ctx)}>{t('designer.fit')}</button>
      </div>
      <Surface ctx={ctx} form={form} />
      {view.menuEditor && <MenuEditor ctx={ctx} form={form} kind={view.menuEditor} onClose={() => view.openMenu(null)} />}
    </div>
  );
}

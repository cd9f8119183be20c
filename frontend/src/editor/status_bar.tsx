// The status bar: the form and its size, the widget count, the selection in resolved pixels,
// the grid, and whether everything is saved.
import { layout, isRelative } from '../designer/geometry';
import { gridOf } from '../designer/surface';
import { t } from '../i18n';
import type { EditorContext } from './actions/types';

export function StatusBar({ ctx }: { ctx: EditorContext }) {
  const { model, run } = ctx;
  const form = model.activeForm();
  const widget = form?.widgets.find((w) => w.id === model.state.selection);
  const dirty = model.state.dirty || model.codeDirty.size > 0;
  const design = model.view === 'design' && !model.isConsole() && form;
  let selection = '';
  if (design) {
    const p = widget ? layout(form).get(widget.id) : undefined;
    if (widget && p) {
      const b = p.box;
      const rel = (['x', 'y', 'w', 'h'] as const).some((a) => isRelative(widget, a));
      selection = t('designer.status.sel', widget.name, widget.type, `${Math.round(b.x)},${Math.round(b.y)}`, `${Math.round(b.w)}×${Math.round(b.h)}`) + (rel ? t('designer.status.relative') : '');
    } else selection = t('designer.status.nothing');
  }
  const grid = gridOf(ctx);
  return (
    <footer class="status-bar">
      {design ? (
        <>
          <span data-status="form">{`${form.name} · ${form.width}×${form.height}`}</span>
          <span>{t('designer.status.count', form.widgets.length)}</span>
          <span data-status="selection">{selection}</span>
          <span class="muted">{t('designer.status.grid', grid.size) + (grid.snap ? t('designer.status.snap') : '')}</span>
        </>
      ) : (
        <span class="muted">{model.dir}</span>
      )}
      <span class="spacer" />
      {run.running && <span class="badge ok">{t('run.running')}</span>}
      <span data-message={dirty ? 'dirty' : 'saved'}>{dirty ? t('status.unsaved') : t('status.saved')}</span>
    </footer>
  );
}

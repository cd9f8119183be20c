// The status bar: the project folder, the selection and whether everything is saved.
import { t } from '../i18n';
import type { EditorContext } from './actions/types';

export function StatusBar({ ctx }: { ctx: EditorContext }) {
  const { model, run } = ctx;
  const form = model.activeForm();
  const widget = form?.widgets.find((w) => w.id === model.state.selection);
  const dirty = model.state.dirty || model.codeDirty.size > 0;
  return (
    <footer class="status-bar">
      <span class="muted">{model.dir}</span>
      <span>{widget ? `${widget.name} · ${widget.x}, ${widget.y} · ${widget.w} × ${widget.h}` : form ? `${form.name} · ${form.width} × ${form.height}` : ''}</span>
      <span class="spacer" />
      {run.running && <span class="badge ok">{t('run.running')}</span>}
      <span data-message={dirty ? 'dirty' : 'saved'}>{dirty ? t('status.unsaved') : t('status.saved')}</span>
    </footer>
  );
}

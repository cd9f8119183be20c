// The right panel of the design view: what is selected. The property and event editors build
// on this place.
import { t } from '../i18n';
import type { EditorContext } from './actions/types';

export function RightPanel({ ctx }: { ctx: EditorContext }) {
  const { model } = ctx;
  const form = model.activeForm();
  const widget = form?.widgets.find((w) => w.id === model.state.selection);
  return (
    <aside class="right-panel" aria-label={t('editor.properties')} data-region="right-panel">
      <h3>{t('editor.properties')}</h3>
      {widget ? (
        <dl class="facts">
          <dt>{t('editor.name')}</dt>
          <dd data-field="selected-name">{widget.name}</dd>
          <dt>{t('editor.type')}</dt>
          <dd>{widget.type}</dd>
          <dt>{t('editor.geometry')}</dt>
          <dd>{`${widget.x}, ${widget.y} · ${widget.w} × ${widget.h}`}</dd>
        </dl>
      ) : (
        form && (
          <dl class="facts">
            <dt>{t('editor.form')}</dt>
            <dd data-field="selected-name">{form.name}</dd>
            <dt>{t('editor.geometry')}</dt>
            <dd>{`${form.width} × ${form.height}`}</dd>
          </dl>
        )
      )}
    </aside>
  );
}

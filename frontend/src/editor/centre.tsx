// The centre of the editor: form tabs and the drawn form in the design view, the code view
// otherwise.
import { t } from '../i18n';
import { lazyPart } from '../ui/lazy';
import { runAction } from './actions/registry';
import type { EditorContext } from './actions/types';
import { DesignCentre } from '../designer/design_centre';

/**
 * The code view and its editor component come in a chunk of their own, which the editor loads in
 * idle time after its first paint; until it is there the view shows that it is loading.
 */
export const CodeView = lazyPart(
  () => import('./code_view').then((m) => m.CodeView),
  () => (
    <section class="code-view" aria-label={t('editor.code')}>
      <nav class="code-files" aria-label={t('code.files')}>
        <p class="muted" data-message="info">{t('code.loading')}</p>
      </nav>
    </section>
  ),
);

export function Centre({ ctx }: { ctx: EditorContext }) {
  const { model } = ctx;
  if (model.view === 'code' || model.isConsole()) return <CodeView ctx={ctx} />;
  const form = model.activeForm();
  return (
    <section class="centre" aria-label={t('editor.design')}>
      <div class="form-tabs" role="tablist">
        {model.forms().map((f) => (
          <button type="button" role="tab" aria-selected={f.id === form?.id} class={f.id === form?.id ? 'tab active' : 'tab'}
            data-form-tab={f.name} onClick={() => void model.op('setActiveForm', { id: f.id })}>
            {f.name}
          </button>
        ))}
        <button type="button" class="tab add" data-action="form.add" aria-label={t('editor.addForm')} title={t('editor.addForm')}
          onClick={() => runAction('form.add', ctx)}>
          +
        </button>
      </div>
      {form && <DesignCentre ctx={ctx} form={form} />}
    </section>
  );
}

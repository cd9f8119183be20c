// The centre of the editor: form tabs and the drawn form in the design view, the code view
// otherwise.
import { t } from '../i18n';
import { runAction } from './actions/registry';
import type { EditorContext } from './actions/types';
import { CodeView } from './code_view';
import { DesignCentre } from '../designer/design_centre';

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

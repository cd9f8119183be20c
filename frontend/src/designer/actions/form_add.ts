// A new form from the "+" tab: asks for its name, lets the store add it (the store cleans the
// name), and saves at once so its two files exist.
import type { EditorAction } from '../../editor/actions/types';
import { t } from '../../i18n';
import { ask } from '../../ui/modal';
import { toast } from '../../ui/toast';
import { defaultFormName, formNameTaken } from '../form_name';
import { failed } from './design_only';

export const formAdd: EditorAction = {
  name: 'form.add',
  label: 'editor.addForm',
  enabled: ({ model }) => !model.isConsole(),
  perform: async ({ model }) => {
    const names = model.forms().map((f) => f.name);
    const answer = await ask({
      title: t('designer.newForm'),
      message: t('designer.newFormAbout'),
      input: { label: t('designer.formName'), placeholder: t('designer.formNamePlaceholder'), value: defaultFormName(names) },
      ok: t('designer.create'),
      name: 'form-name',
    });
    if (typeof answer !== 'string' || answer.trim() === '') return;
    const name = answer.trim();
    if (formNameTaken(name, names)) return void toast('err', t('designer.formTaken', name));
    let form: { id: string; name: string };
    try {
      form = await model.op<{ id: string; name: string }>('addForm', { name });
    } catch (err) {
      return failed(err);
    }
    try {
      await model.save();
      const files = await model.op<Array<{ id: string; ui: string }>>('formFiles');
      const file = files.find((f) => f.id === form.id)?.ui ?? `${form.name}.py`;
      toast('ok', t('designer.formCreated', form.name, file));
    } catch {
      toast('err', t('designer.formCreatedUnsaved', form.name));
    }
  },
};

import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import { ctrl, type EditorAction } from '../../editor/actions/types';
import { failed, hasSelection } from './design_only';

export const copy: EditorAction = {
  name: 'copy',
  label: 'designer.copy',
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'c',
  enabled: hasSelection,
  perform: ({ model }) =>
    model.op<number>('copy', { id: model.state.selection }).then((n) => toast('ok', t('designer.copied', n)), failed),
};

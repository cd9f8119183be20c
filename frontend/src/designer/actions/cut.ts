import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import { ctrl, type EditorAction } from '../../editor/actions/types';
import { failed, hasSelection } from './design_only';

export const cut: EditorAction = {
  name: 'cut',
  label: 'designer.cut',
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'x',
  enabled: hasSelection,
  perform: ({ model }) => model.op('cut', { id: model.state.selection }).then(() => toast('ok', t('designer.cutDone')), failed),
};

import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import { ctrl, type EditorAction } from '../../editor/actions/types';
import { failed, hasSelection, noTextSelected } from './design_only';

export const cut: EditorAction = {
  name: 'cut',
  label: 'designer.cut',
  // A text selection elsewhere in the page keeps the browser's own copy.
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'x' && noTextSelected(),
  enabled: hasSelection,
  perform: ({ model }) => model.op('cut', { id: model.state.selection }).then(() => toast('ok', t('designer.cutDone')), failed),
};

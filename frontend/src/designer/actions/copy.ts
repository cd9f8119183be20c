import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import { ctrl, type EditorAction } from '../../editor/actions/types';
import { failed, hasSelection, noTextSelected } from './design_only';

export const copy: EditorAction = {
  name: 'copy',
  label: 'designer.copy',
  // A text selection elsewhere in the page keeps the browser's own copy.
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'c' && noTextSelected(),
  enabled: hasSelection,
  perform: ({ model }) =>
    model.op<number>('copy', { id: model.state.selection }).then((n) => toast('ok', t('designer.copied', n)), failed),
};

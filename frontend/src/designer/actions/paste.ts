import { t } from '../../i18n';
import { toast } from '../../ui/toast';
import { ctrl, type EditorAction } from '../../editor/actions/types';
import { isContainer } from '../catalog';
import { designing, failed } from './design_only';

export const paste: EditorAction = {
  name: 'paste',
  label: 'designer.paste',
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === 'v',
  enabled: designing,
  perform: ({ model }) => {
    const sel = model.activeForm()?.widgets.find((w) => w.id === model.state.selection);
    const args = sel && isContainer(sel.type) ? { parentId: sel.id } : {};
    return model.op('paste', args).then((w) => toast(w ? 'ok' : 'info', t(w ? 'designer.pasted' : 'designer.clipboardEmpty')), failed);
  },
};

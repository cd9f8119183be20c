import type { EditorAction } from '../../editor/actions/types';
import { designView } from '../view_state';
import { designing } from './design_only';

export const zoomFit: EditorAction = {
  name: 'zoom.fit',
  label: 'designer.fit',
  enabled: designing,
  perform: ({ model }) => designView(model).fit(true),
};

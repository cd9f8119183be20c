// The toolbox column of the design view. The widget palette (drag and click to add) belongs to
// the design surface; until it is part of this build the column says so plainly.
import { t } from '../i18n';
import type { EditorContext } from './actions/types';

export function Toolbox(_props: { ctx: EditorContext }) {
  return (
    <aside class="toolbox" aria-label={t('editor.toolbox')} data-region="toolbox">
      <h3>{t('editor.toolbox')}</h3>
      <p class="muted" data-message="info">{t('common.notYet')}</p>
    </aside>
  );
}

// Closing the window while a project is open: back to the launcher, quit (memo written, the
// window closed for good), or stay. The host sends "window:close-request" while the guard is on.
import { invokeCmd, listen } from '../api/transport';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { runAction } from './actions/registry';
import type { EditorContext } from './actions/types';

export function guardClose(on: boolean): void {
  void invokeCmd('window_guard_close', { on }).catch(() => undefined);
}

/** Installs the guard for this editor; answers the function that removes it. */
export function installCloseGuard(ctx: () => EditorContext): () => void {
  guardClose(true);
  const off = listen('window:close-request', async () => {
    const { model, app } = ctx();
    const dirty = model.state.dirty || model.codeDirty.size > 0;
    const answer = await ask({
      title: t('app.closeTitle'),
      message: t('app.closeMsg') + (dirty ? t('app.closeDirty') : ''),
      ok: t('app.closeBack'),
      extra: t('app.closeQuit'),
      cancel: false,
      strict: true,
      escapeValue: '',
    });
    if (answer === true) runAction('back', ctx());
    else if (answer === 'extra') {
      await model.writeMemo();
      await app.flush().catch(() => undefined);
      await invokeCmd('window_close').catch(() => undefined);
    }
  });
  return () => {
    off();
    guardClose(false);
  };
}

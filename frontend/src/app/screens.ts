// Switching screens: opening the editor over a store state, and going back to the launcher.
import { closeProjectStore } from '../api/project';
import type { StoreState } from '../api/store';
import { setWindowSize, setWindowTitle } from '../api/window';
import { t } from '../i18n';
import type { App } from './app';

export function windowTitle(projectName?: string): string {
  return projectName ? `Kelo - ${projectName} · ${t('app.slogan')}` : `Kelo · ${t('app.slogan')}`;
}

/** How long to wait for a frame at most (a hidden page gets none). */
const FRAME_WAIT_MS = 100;

/**
 * Resolves once the next frame has been painted: a task posted from an animation frame runs
 * after that frame's paint, not before it as a promise settled there would.
 */
export function afterPaint(): Promise<void> {
  return new Promise((done) => {
    const late = setTimeout(done, FRAME_WAIT_MS);
    requestAnimationFrame(() => {
      const after = new MessageChannel();
      after.port1.onmessage = () => {
        clearTimeout(late);
        after.port1.close();
        done();
      };
      after.port2.postMessage(null);
    });
  });
}

export async function openEditor(app: App, state: StoreState): Promise<void> {
  const name = typeof state.meta.name === 'string' ? state.meta.name : state.dir;
  app.addRecent(state.dir, name);
  app.show({ kind: 'opening', name });
  // The veil is painted first (building the editor takes longer than a frame, and built in the
  // veil's own frame the veil would never be seen); then the window takes the editor's size, and
  // the editor is laid out once at that size: it never shows at the launcher's size and jumps (a
  // form's place and zoom change under a pointer that is already on its way to it).
  await afterPaint();
  await setWindowSize(1520, 940, 1180, 720);
  app.show({ kind: 'editor', state });
  // The title changes once the editor has painted (outside tools wait for it).
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(null))));
  void setWindowTitle(windowTitle(name));
}

export async function showLauncher(app: App, message?: string): Promise<void> {
  await closeProjectStore().catch(() => undefined);
  app.show({ kind: 'launcher', message });
  void setWindowSize(980, 680, 900, 620);
  void setWindowTitle(windowTitle());
}

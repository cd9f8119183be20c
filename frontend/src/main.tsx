// Boot: the diagnostics log first, then the settings (normalised, gaps filled), language and
// theme, the launcher (or the project named on the command line), the window revealed, and
// interpreters detected in the background when none is chosen.
import { installDiagLog } from './app/diag_log';
installDiagLog();

import { render } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { defaultSettings, invokeCmd, inHost, loadConfig, revealWindow, setWindowSize, setWindowTitle, type Settings } from './api';
import { App } from './app/app';
import { openFolder } from './app/open_flow';
import { detectInBackground } from './app/python_choice';
import { openEditor, windowTitle } from './app/screens';
import { DiagnosticsDialog, HelpDialog } from './dialogs/lazy_dialogs';
import { Editor } from './editor/editor';
import { setLang, t, type Lang } from './i18n';
import { Launcher } from './launcher/launcher';
import { ModalHost } from './ui/modal';
import { PathChooserHost } from './ui/path_field';
import { Toasts } from './ui/toast';

function applyLook(settings: Settings): void {
  setLang(settings.language);
  document.documentElement.lang = settings.language === 'en' ? 'en' : 'zh-CN';
  document.documentElement.dataset.theme = settings.theme === 'dark' ? 'dark' : 'light';
}

// The page is an application, not a document: no reloads from keys, no navigation by drops.
function guardPage(): void {
  window.addEventListener('keydown', (e) => {
    const reload = e.key === 'F5' || ((e.ctrlKey || e.metaKey) && !e.shiftKey && (e.key === 'r' || e.key === 'R'));
    if (reload) e.preventDefault();
  });
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => e.preventDefault());
}

/** Fills the gaps of loaded settings as the launcher expects them. */
export function fillSettings(s: Settings): Settings {
  return {
    ...s,
    recentProjects: Array.isArray(s.recentProjects) ? s.recentProjects : [],
    gridSize: s.gridSize > 0 ? s.gridSize : 8,
    theme: s.theme === 'dark' ? 'dark' : 'light',
    backupOnOpen: s.backupOnOpen !== false,
    backupCount: s.backupCount > 0 ? s.backupCount : 10,
    language: s.language === 'en' ? 'en' : 'zh',
  };
}

function Root({ app }: { app: App }) {
  const [, setTick] = useState(0);
  const [helpOpen, setHelpOpen] = useState<'help' | 'diagnostics' | null>(null);
  useEffect(() => app.subscribe(() => setTick((n) => n + 1)), [app]);
  const lang: Lang = app.settings.language === 'en' ? 'en' : 'zh';
  const switchLanguage = (next: Lang) => {
    if (next === app.settings.language) return;
    app.persist({ ...app.settings, language: next });
    applyLook(app.settings);
    const open = app.screen.kind === 'editor' ? app.screen.state.meta.name : undefined;
    void setWindowTitle(windowTitle(typeof open === 'string' ? open : undefined));
  };
  const screen = app.screen;
  // The launcher's tab survives a language switch (which redraws the launcher), not a visit to
  // the editor.
  const launcherTab = useRef<string | null>(null);
  if (screen.kind !== 'launcher') launcherTab.current = null;
  return (
    <>
      {screen.kind === 'launcher' && (
        <Launcher key={lang} app={app} lang={lang} tab={launcherTab.current} onTab={(x) => (launcherTab.current = x)} onLanguage={switchLanguage} onHelp={() => setHelpOpen('help')} message={screen.message} />
      )}
      {screen.kind === 'opening' && (
        <div class="veil" data-screen="opening">
          <div class="veil-name">{screen.name}</div>
          <div class="muted">{t('app.openingEditor')}</div>
        </div>
      )}
      {screen.kind === 'editor' && <Editor key={screen.state.dir + screen.state.revision} app={app} initial={screen.state} lang={lang} />}
      {helpOpen === 'help' && <HelpDialog onClose={() => setHelpOpen(null)} onDiagnostics={() => setHelpOpen('diagnostics')} />}
      {helpOpen === 'diagnostics' && <DiagnosticsDialog settings={app.settings} onClose={() => setHelpOpen(null)} />}
      <PathChooserHost />
      <ModalHost />
      <Toasts />
    </>
  );
}

async function openStartupProject(app: App): Promise<void> {
  if (!inHost()) return;
  let dir: string | null = null;
  try {
    dir = await invokeCmd<string | null>('startup_project');
  } catch {
    dir = null;
  }
  if (!dir) return;
  try {
    await openEditor(app, await openFolder(app, dir));
  } catch (err) {
    app.show({ kind: 'launcher', message: `${dir}: ${(err as Error).message}` });
  }
}

async function boot(): Promise<void> {
  guardPage();
  let settings: Settings;
  try {
    settings = (await loadConfig()) ?? defaultSettings();
  } catch (err) {
    console.warn('load_config failed', err);
    settings = defaultSettings();
  }
  const app = new App(fillSettings(settings));
  applyLook(app.settings);
  render(<Root app={app} />, document.getElementById('app')!);
  document.body.dataset.ready = 'true';
  // The window stays hidden until the page has drawn (a hidden page gets no animation frames,
  // so the reveal follows the synchronous render directly).
  void revealWindow();
  void setWindowTitle(windowTitle());
  void setWindowSize(980, 680, 900, 620).then(() => openStartupProject(app));
  void detectInBackground(app);
}

void boot();

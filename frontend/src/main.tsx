// Boot: load and normalise the settings, apply language and theme, draw the launcher, reveal
// the window.
import { render } from 'preact';
import { defaultSettings, loadConfig, revealWindow, type Settings } from './api';
import { App } from './app/app';
import { setLang, type Lang } from './i18n';
import { Launcher } from './launcher/launcher';

function applyLook(settings: Settings): void {
  setLang(settings.language);
  document.documentElement.lang = settings.language === 'en' ? 'en' : 'zh-CN';
  document.documentElement.dataset.theme = settings.theme || 'light';
}

// The page is an application, not a document: no reloads from keys, no navigation by drops.
function guardPage(): void {
  window.addEventListener('keydown', (e) => {
    const reload = e.key === 'F5' || ((e.ctrlKey || e.metaKey) && (e.key === 'r' || e.key === 'R'));
    if (reload) e.preventDefault();
  });
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => e.preventDefault());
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
  const app = new App(settings);
  applyLook(settings);
  const root = document.getElementById('app')!;
  const draw = () => {
    const lang: Lang = app.settings.language === 'en' ? 'en' : 'zh';
    render(<Launcher app={app} lang={lang} onLanguage={switchLanguage} />, root);
  };
  const switchLanguage = (lang: Lang) => {
    if (lang === app.settings.language) return;
    app.persist({ ...app.settings, language: lang });
    applyLook(app.settings);
    draw();
  };
  draw();
  document.body.dataset.ready = 'true';
  // The window stays hidden until the page has drawn (a hidden page gets no animation frames,
  // so the reveal follows the synchronous render directly).
  void revealWindow();
}

void boot();

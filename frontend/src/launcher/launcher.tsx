// The launcher frame: header with the product mark, subtitle, help and the language switch;
// the tabs (new project, open project, tutorials, classroom, environment); the footer with the
// version and the interpreter in use.
import { useState } from 'preact/hooks';
import type { App } from '../app/app';
import { APP_VERSION } from '../app/version';
import { t, type Lang } from '../i18n';
import { CreatePane } from './create_pane';
import { EnvPage } from './env_page';
import { OpenPane } from './open_pane';

interface Props {
  app: App;
  lang: Lang;
  /** The tab shown before the launcher was last redrawn, if any. */
  tab?: string | null;
  onTab?(tab: string): void;
  onLanguage(lang: Lang): void;
  onHelp(): void;
  message?: string;
}

type Tab = 'new' | 'open' | 'lessons' | 'classroom' | 'env';
const TABS: Array<{ id: Tab; label: string }> = [
  { id: 'new', label: 'launcher.tabNew' },
  { id: 'open', label: 'launcher.tabOpen' },
  { id: 'lessons', label: 'launcher.tabLessons' },
  { id: 'classroom', label: 'launcher.tabClassroom' },
  { id: 'env', label: 'launcher.tabEnv' },
];

export function Launcher({ app, lang, tab: kept, onTab, onLanguage, onHelp, message }: Props) {
  const initial = TABS.find((x) => x.id === kept)?.id ?? (app.settings.recentProjects.length > 0 ? 'open' : 'new');
  const [tab, showTab] = useState<Tab>(initial);
  const setTab = (next: Tab) => {
    onTab?.(next);
    showTab(next);
  };
  return (
    <div class="launcher" data-screen="launcher">
      <header class="launcher-header">
        <div class="brand">
          <span class="brand-mark" aria-hidden="true">K</span>
          <span class="brand-name">{t('app.productName')}</span>
          <span class="brand-subtitle">{t('launcher.subtitle')}</span>
        </div>
        <div class="header-tools">
          <button type="button" class="ghost" data-action="help" onClick={onHelp}>
            {t('launcher.help')}
          </button>
          <div class="lang-switch" role="group" aria-label={t('launcher.language')}>
            {(['zh', 'en'] as const).map((code) => (
              <button
                type="button"
                class={code === lang ? 'lang active' : 'lang'}
                aria-pressed={code === lang}
                data-lang={code}
                data-action={`lang.${code}`}
                onClick={() => onLanguage(code)}
              >
                {t(code === 'zh' ? 'launcher.langZh' : 'launcher.langEn')}
              </button>
            ))}
          </div>
        </div>
      </header>
      <nav class="launcher-tabs" role="tablist">
        {TABS.map((x) => (
          <button
            type="button"
            role="tab"
            aria-selected={x.id === tab}
            class={x.id === tab ? 'tab active' : 'tab'}
            data-tab={x.id}
            onClick={() => setTab(x.id)}
          >
            {t(x.label)}
          </button>
        ))}
      </nav>
      {message && (
        <div class="launcher-banner" data-message="err" role="alert">
          {message}
        </div>
      )}
      <main class="launcher-body">
        {tab === 'new' && <CreatePane app={app} lang={lang} />}
        {tab === 'open' && <OpenPane app={app} />}
        {tab === 'env' && <EnvPage app={app} onLanguage={onLanguage} />}
        {(tab === 'lessons' || tab === 'classroom') && (
          <div class="pane-empty" data-message="info">
            {t('common.notYet')}
          </div>
        )}
      </main>
      <footer class="launcher-footer">
        <span>{t('app.footer', APP_VERSION)}</span>
        <span class="footer-python">{app.settings.pythonPath || t('launcher.pythonDefault')}</span>
      </footer>
    </div>
  );
}

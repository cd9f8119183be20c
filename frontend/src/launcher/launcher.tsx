// The launcher frame: header with the product mark, subtitle and language switch; the footer
// with the version and the interpreter in use.
import type { App } from '../app/app';
import { APP_VERSION } from '../app/version';
import { t, type Lang } from '../i18n';

interface Props {
  app: App;
  lang: Lang;
  onLanguage(lang: Lang): void;
}

export function Launcher({ app, lang, onLanguage }: Props) {
  return (
    <div class="launcher">
      <header class="launcher-header">
        <div class="brand">
          <span class="brand-mark" aria-hidden="true">K</span>
          <span class="brand-name">{t('app.productName')}</span>
          <span class="brand-subtitle">{t('launcher.subtitle')}</span>
        </div>
        <div class="lang-switch" role="group">
          {(['zh', 'en'] as const).map((code) => (
            <button
              type="button"
              class={code === lang ? 'lang active' : 'lang'}
              aria-pressed={code === lang}
              data-lang={code}
              onClick={() => onLanguage(code)}
            >
              {t(code === 'zh' ? 'launcher.langZh' : 'launcher.langEn')}
            </button>
          ))}
        </div>
      </header>
      <main class="launcher-body" />
      <footer class="launcher-footer">
        <span>{t('app.footer', APP_VERSION)}</span>
        <span class="footer-python">{app.settings.pythonPath || t('launcher.pythonDefault')}</span>
      </footer>
    </div>
  );
}

// The guide's static pages: what Kelo is (with the four-step flow and the version), what it can
// do (eight feature cards), and how to start (four steps beside a sample handler, and the keys).
import { useState } from 'preact/hooks';
import { APP_VERSION } from '../app/version';
import { t } from '../i18n';

const FLOW = ['design', 'code', 'run', 'ship'] as const;
const FEATURES = ['ui', 'events', 'vars', 'ai', 'web', 'drama', 'teach', 'debug'] as const;
const STEPS = [1, 2, 3, 4] as const;

const KEYS: Array<[string, string]> = [
  ['Ctrl+S', 'help.keySave'], ['F5', 'help.keyRun'], ['Ctrl+Z / Ctrl+Y', 'help.keyUndo'], ['Ctrl+B', 'help.keyBackup'], ['Ctrl+R', 'help.keyBackups'],
  ['F10 / F11 / Shift+F11', 'help.keyStep'],
];

export function AboutPage() {
  const [update, setUpdate] = useState('');
  return (
    <div class="help-page" data-region="help-about">
      <p class="help-lead">{t('help.about.lead')}</p>
      <p>{t('help.about.body')}</p>
      <ol class="help-flow">
        {FLOW.map((step, i) => (
          <>
            {i > 0 && <li class="help-arrow" aria-hidden="true">→</li>}
            <li class="help-flow-step">
              <span class="help-num">{i + 1}</span>
              {t(`help.flow.${step}`)}
            </li>
          </>
        ))}
      </ol>
      <p class="muted">{t('help.about.output')}</p>
      <div class="row help-version">
        <span>{t('app.footer', APP_VERSION)}</span>
        <button type="button" data-action="update.check" onClick={() => setUpdate(t('help.update.none'))}>{t('help.update.check')}</button>
      </div>
      {update && <p class="muted" data-message="info">{update}</p>}
    </div>
  );
}

export function FeaturesPage() {
  return (
    <div class="help-page" data-region="help-features">
      <ul class="help-cards">
        {FEATURES.map((f) => (
          <li class="help-card" data-feature={f}>
            <strong>{t(`help.feat.${f}`)}</strong>
            <span class="muted">{t(`help.feat.${f}.text`)}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

export function StartPage() {
  return (
    <div class="help-page" data-region="help-start">
      <div class="help-start">
        <ol class="help-steps">
          {STEPS.map((n) => (
            <li>
              <strong>{t(`help.start.${n}`)}</strong>
              <span class="muted">{t(`help.start.${n}.text`)}</span>
            </li>
          ))}
        </ol>
        <pre class="cmd help-sample">{[
          'def Button1_click(event=None):',
          '    name = Fun.get_value("Entry1")',
          '    if not name:',
          `        Fun.warn("${t('help.sample.empty')}")`,
          '        return',
          `    Fun.set_text("Label1", "${t('help.sample.hello')}" + name)`,
        ].join('\n')}</pre>
      </div>
      <h3>{t('help.keys')}</h3>
      <dl class="keys">
        {KEYS.map(([k, label]) => (
          <>
            <dt><kbd>{k}</kbd></dt>
            <dd>{t(label)}</dd>
          </>
        ))}
      </dl>
    </div>
  );
}

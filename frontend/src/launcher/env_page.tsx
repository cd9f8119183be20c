// The environment page: the Python card, language and theme, the AI and MCP cards, the designer
// grid, backups and the diagnostics log, in three groups.
import { useState } from 'preact/hooks';
import type { App } from '../app/app';
import { t, type Lang } from '../i18n';
import { DiagnosticsCard } from './diagnostics_card';
import { McpCard } from './mcp_card';
import { PythonCard } from './python_card';

type Group = 'basics' | 'ai' | 'editor';

/** The grid size a typed text stands for: 2–64, empty or unreadable → 8. */
export function parseGrid(text: string): number {
  const n = Math.round(Number(text));
  if (text.trim() === '' || !Number.isFinite(n)) return 8;
  return Math.min(64, Math.max(2, n));
}

export function EnvPage({ app, onLanguage }: { app: App; onLanguage(lang: Lang): void }) {
  const s = app.settings;
  const [group, setGroup] = useState<Group>('basics');
  const set = (patch: Partial<typeof s>) => app.persist({ ...app.settings, ...patch });

  return (
    <div class="env-page" data-dialog="env">
      <nav class="env-groups" role="tablist">
        {(['basics', 'ai', 'editor'] as const).map((g) => (
          <button type="button" role="tab" aria-selected={g === group} class={g === group ? 'chip active' : 'chip'} data-env-group={g}
            onClick={() => setGroup(g)}>
            {t(`env.group.${g}`)}
          </button>
        ))}
      </nav>
      {group === 'basics' && (
      <>
      <PythonCard app={app} />
      <section class="card">
        <h3>{t('env.look')}</h3>
        <p class="muted">{t('env.lookNote')}</p>
        <div class="row">
          <span>{t('env.language')}</span>
          <button type="button" data-action="lang.zh" class={s.language !== 'en' ? 'chip active' : 'chip'} onClick={() => onLanguage('zh')}>中文</button>
          <button type="button" data-action="lang.en" class={s.language === 'en' ? 'chip active' : 'chip'} onClick={() => onLanguage('en')}>English</button>
        </div>
        <div class="row">
          <span>{t('env.theme')}</span>
          {(['light', 'dark'] as const).map((theme) => (
            <button type="button" data-action={`theme.${theme}`} class={(s.theme || 'light') === theme ? 'chip active' : 'chip'}
              onClick={() => {
                set({ theme });
                document.documentElement.dataset.theme = theme;
              }}>
              {t(`env.theme.${theme}`)}
            </button>
          ))}
        </div>
      </section>
      </>
      )}
      {group === 'ai' && (
        <>
          <section class="card">
            <h3>{t('env.aiModels')}</h3>
            <p class="muted" data-message="info">{t('common.notYet')}</p>
          </section>
          <McpCard app={app} />
        </>
      )}
      {group === 'editor' && (
      <>
      <section class="card">
        <h3>{t('env.designer')}</h3>
        <label class="row">
          <span>{t('env.grid')}</span>
          <input type="number" min={2} max={64} step={2} value={s.gridSize} data-field="grid-size"
            onChange={(e) => set({ gridSize: parseGrid((e.target as HTMLInputElement).value) })} />
          <label><input type="checkbox" checked={s.showGrid} onChange={(e) => set({ showGrid: (e.target as HTMLInputElement).checked })} /> {t('env.showGrid')}</label>
          <label><input type="checkbox" checked={s.snapToGrid} onChange={(e) => set({ snapToGrid: (e.target as HTMLInputElement).checked })} /> {t('env.snap')}</label>
        </label>
      </section>
      <section class="card">
        <h3>{t('env.backups')}</h3>
        <label class="row">
          <input type="checkbox" checked={s.backupOnOpen !== false} data-field="backup-on-open"
            onChange={(e) => set({ backupOnOpen: (e.target as HTMLInputElement).checked })} />
          {t('env.backupOnOpen')}
        </label>
        <label class="row">
          <span>{t('env.backupCount')}</span>
          <input type="number" min={1} max={100} value={s.backupCount || 10} data-field="backup-count"
            onChange={(e) => set({ backupCount: Math.max(1, Math.min(100, Math.round(Number((e.target as HTMLInputElement).value)) || 10)) })} />
        </label>
      </section>
      <DiagnosticsCard app={app} />
      </>
      )}
    </div>
  );
}

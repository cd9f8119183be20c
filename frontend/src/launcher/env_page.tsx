// The environment page: interpreters (with filter counts and the tkinter badge), creating a
// virtual environment, where Python comes from on this system, language, theme, grid and backups.
import { useEffect, useState } from 'preact/hooks';
import { createVenv, detectPythons, type PythonInfo } from '../api/python';
import type { App } from '../app/app';
import { t, type Lang } from '../i18n';
import { DiagnosticsCard } from './diagnostics_card';
import { choosePath } from '../ui/path_field';
import { toast } from '../ui/toast';

type Filter = 'all' | 'tk' | 'venv';
type Group = 'basics' | 'ai' | 'editor';

/** The grid size a typed text stands for: 2–64, empty or unreadable → 8. */
export function parseGrid(text: string): number {
  const n = Math.round(Number(text));
  if (text.trim() === '' || !Number.isFinite(n)) return 8;
  return Math.min(64, Math.max(2, n));
}

export function EnvPage({ app, onLanguage }: { app: App; onLanguage(lang: Lang): void }) {
  const s = app.settings;
  const [list, setList] = useState<PythonInfo[] | null>(null);
  const [filter, setFilter] = useState<Filter>('all');
  const [venvName, setVenvName] = useState('.venv');
  const [busy, setBusy] = useState(false);
  const [group, setGroup] = useState<Group>('basics');

  const detect = async () => {
    setList(null);
    const roots = [s.lastProjectDir, ...s.recentProjects.map((r) => r.path)].filter(Boolean);
    setList(await detectPythons(s.pythonPath, roots).catch(() => []));
  };
  useEffect(() => {
    void detect();
  }, []);

  const counts = {
    all: list?.length ?? 0,
    tk: list?.filter((p) => p.hasTkinter).length ?? 0,
    venv: list?.filter((p) => p.envKind).length ?? 0,
  };
  const shown = (list ?? []).filter((p) => filter === 'all' || (filter === 'tk' ? p.hasTkinter : !!p.envKind));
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
      <section class="card">
        <div class="card-head">
          <h3>{t('env.pythons')}</h3>
          <div class="row">
            {(['all', 'tk', 'venv'] as const).map((f) => (
              <button type="button" class={f === filter ? 'chip active' : 'chip'} onClick={() => setFilter(f)}>
                {t(`env.filter.${f}`, counts[f])}
              </button>
            ))}
            <button type="button" data-action="env.detect" onClick={() => void detect()}>{t('env.detect')}</button>
          </div>
        </div>
        {list === null ? (
          <p class="muted">{t('env.detecting')}</p>
        ) : shown.length === 0 ? (
          <p class="muted">{t('env.none')}</p>
        ) : (
          <ul class="python-list">
            {shown.map((p) => (
              <li class={p.path === s.pythonPath ? 'active' : ''}>
                <label>
                  <input type="radio" name="python" checked={p.path === s.pythonPath} onChange={() => set({ pythonPath: p.path })} />
                  <span class="py-version">Python {p.version}</span>
                  <span class="py-path muted">{p.path}</span>
                  {p.hasTkinter ? <span class="badge ok">tkinter</span> : <span class="badge warn">{t('env.noTk')}</span>}
                  {p.envKind && <span class="badge">{p.envKind}{p.envName ? ` · ${p.envName}` : ''}</span>}
                </label>
              </li>
            ))}
          </ul>
        )}
        <div class="row">
          <input value={venvName} aria-label={t('env.venvName')} data-field="venv-name" onInput={(e) => setVenvName((e.target as HTMLInputElement).value)} />
          <button type="button" data-action="env.venv" disabled={busy || !s.pythonPath}
            onClick={async () => {
              const parent = await choosePath(t('env.venvParent'), { start: s.lastProjectDir });
              if (!parent) return;
              setBusy(true);
              try {
                const py = await createVenv(s.pythonPath, parent, venvName.trim() || '.venv');
                set({ pythonPath: py });
                toast('ok', t('env.venvDone', py));
                await detect();
              } catch (err) {
                toast('err', (err as Error).message);
              } finally {
                setBusy(false);
              }
            }}>
            {busy ? t('env.venvBusy') : t('env.venvCreate')}
          </button>
        </div>
        <p class="muted">{t('env.linuxPython')}</p>
        <code class="cmd">sudo apt install python3 python3-tk python3-venv python3-pip</code>
      </section>
      <section class="card">
        <h3>{t('env.look')}</h3>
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
        <section class="card">
          <h3>{t('env.group.ai')}</h3>
          <p class="muted" data-message="info">{t('common.notYet')}</p>
        </section>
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

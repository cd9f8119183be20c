// The environment page's Python card: the interpreter path (typed, chosen, or picked from the
// detected list; a typed or chosen one is run by the host before it is kept), detection with the
// kind filter, a new virtual environment, the conda line and, when no Python is known, the
// download box.
import { useEffect, useState } from 'preact/hooks';
import { checkPython, createVenv, detectPythons, type PythonInfo } from '../api/python';
import type { App } from '../app/app';
import { getLang, t } from '../i18n';
import { choosePath, PathField } from '../ui/path_field';
import { toast } from '../ui/toast';
import { PythonDownload } from './python_download';
import { detectionRoots, installedMatch, kindCounts, ofKind, preferTk, PYTHON_FILTERS, sameFolder, venvBase, type PythonFilter } from './python_kinds';

const CONDA_COMMAND = 'conda create -n kelo python=3.11 tkinter -y';

type Note = { level: 'ok' | 'err'; text: string } | null;

export function PythonCard({ app }: { app: App }) {
  const s = app.settings;
  const [list, setList] = useState<PythonInfo[] | null>(null);
  const [detecting, setDetecting] = useState(false);
  const [filter, setFilter] = useState<PythonFilter>('all');
  const [draft, setDraft] = useState(s.pythonPath);
  const [note, setNote] = useState<Note>(null);
  const [checking, setChecking] = useState(false);
  const [venvName, setVenvName] = useState('.venv');
  const [venvBusy, setVenvBusy] = useState(false);
  const [made, setMade] = useState<string[]>([]);

  useEffect(() => setDraft(s.pythonPath), [s.pythonPath]);

  const choose = (pythonPath: string) => app.persist({ ...app.settings, pythonPath });

  const detect = async (parents = made): Promise<PythonInfo[]> => {
    setDetecting(true);
    const cur = app.settings;
    const roots = detectionRoots(parents, cur.lastProjectDir, cur.recentProjects.map((r) => r.path));
    const found = await detectPythons(cur.pythonPath, roots).catch(() => [] as PythonInfo[]);
    setList(found);
    setDetecting(false);
    if (!app.settings.pythonPath) {
      const best = preferTk(found);
      if (best) choose(best.path);
    }
    return found;
  };
  useEffect(() => {
    if (!s.pythonPath) void detect();
  }, []);

  // A typed or chosen interpreter is kept only once it has run; empty means "auto".
  const use = async (typed: string) => {
    const path = typed.trim();
    setNote(null);
    if (!path) {
      choose('');
      setNote({ level: 'ok', text: t('env.py.auto') });
      return;
    }
    setChecking(true);
    try {
      const found = await checkPython(path, getLang());
      choose(found.path);
      setDraft(found.path);
      setNote({ level: 'ok', text: t(found.hasTkinter ? 'env.py.accepted' : 'env.py.acceptedNoTk', found.version, found.path) });
    } catch (err) {
      setNote({ level: 'err', text: (err as Error).message });
    } finally {
      setChecking(false);
    }
  };

  const newVenv = async () => {
    const base = (list && venvBase(list)?.path) || (list === null ? app.settings.pythonPath : '');
    if (!base) {
      toast('err', t('env.venv.noBase'));
      return;
    }
    const parent = await choosePath(t('env.venv.parent'), { start: app.settings.lastProjectDir });
    if (!parent) return;
    const name = venvName.trim();
    if (!name) return;
    setVenvBusy(true);
    try {
      const py = await createVenv(base, parent, name);
      const parents = made.some((m) => sameFolder(m, parent)) ? made : [parent, ...made];
      setMade(parents);
      choose(py);
      toast('ok', t('env.venv.done'));
      await detect(parents);
    } catch (err) {
      toast('err', t('env.venv.failed', (err as Error).message));
    } finally {
      setVenvBusy(false);
    }
  };

  const copyConda = async () => {
    try {
      await navigator.clipboard.writeText(CONDA_COMMAND);
      toast('ok', t('env.conda.copied'));
    } catch {
      toast('err', t('env.conda.copyFailed'));
    }
  };

  const counts = kindCounts(list ?? []);
  const shown = (list ?? []).filter((p) => ofKind(p, filter));
  const showDownload = (list === null && !s.pythonPath && filter === 'all' && !detecting) || (list !== null && list.length === 0);

  return (
    <section class="card" data-card="python">
      <div class="card-head">
        <h3>{t('env.py.title')}</h3>
      </div>
      <p class="muted">{t('env.py.note')}</p>
      <div class="field">
        <span>{t('env.py.path')}</span>
        <div class="row">
          <PathField value={draft} onInput={setDraft} onEnter={() => void use(draft)} field="python-path" files
            placeholder={t('env.py.placeholder')} label={t('env.py.path')} />
          <button type="button" data-action="env.use-python" disabled={checking} onClick={() => void use(draft)}>
            {checking ? t('env.py.checking') : t('env.py.use')}
          </button>
          <button type="button" data-action="env.choose-python" disabled={checking}
            onClick={async () => {
              const picked = await choosePath(t('env.py.chooseTitle'), { files: true, start: draft || '/usr/bin/' });
              if (picked) {
                setDraft(picked);
                await use(picked);
              }
            }}>
            {t('env.py.choose')}
          </button>
        </div>
        {note && <p class={note.level === 'err' ? 'form-error' : 'muted'} data-message={note.level} data-field="python-check">{note.text}</p>}
      </div>
      <div class="row">
        <span>{t('env.py.kind')}</span>
        {PYTHON_FILTERS.map((f) => (
          <button type="button" class={f === filter ? 'chip active' : 'chip'} data-filter={f} aria-pressed={f === filter} onClick={() => setFilter(f)}>
            {t(`env.filter.${f}`, counts[f])}
          </button>
        ))}
        <button type="button" data-action="env.detect" disabled={detecting} onClick={() => void detect()}>
          {detecting ? t('env.detecting') : t('env.detect')}
        </button>
        <input value={venvName} aria-label={t('env.venvName')} title={t('env.venvName')} data-field="venv-name" class="venv-name"
          onInput={(e) => setVenvName((e.target as HTMLInputElement).value)} />
        <button type="button" data-action="env.venv" disabled={venvBusy} title={t('env.venv.tip')} onClick={() => void newVenv()}>
          {venvBusy ? t('env.venvBusy') : t('env.venvCreate')}
        </button>
      </div>
      {detecting ? (
        <p class="muted">{t('env.detecting')}</p>
      ) : list === null ? (
        filter === 'all' && s.pythonPath ? (
          <ul class="python-list">
            <li class="active">
              <span class="py-dot" aria-hidden="true" />
              <span class="py-path">{s.pythonPath}</span>
              <span class="badge">{t('env.py.current')}</span>
            </li>
          </ul>
        ) : (
          <p class="muted" data-field="python-empty">{filter === 'all' ? t('env.py.notScanned') : t('env.py.noneOfKind')}</p>
        )
      ) : list.length === 0 ? (
        <p class="muted" data-field="python-empty">{t('env.none')}</p>
      ) : shown.length === 0 ? (
        <p class="muted" data-field="python-empty">{t('env.py.noneOfKind')}</p>
      ) : (
        <ul class="python-list">
          {shown.map((p) => (
            <li class={p.path === s.pythonPath ? 'active' : ''} data-python={p.path}>
              <label>
                <input type="radio" name="python" checked={p.path === s.pythonPath} onChange={() => choose(p.path)} />
                <span class="py-dot" aria-hidden="true" />
                <span class="py-path">{p.path}</span>
                {p.envKind && <span class="badge">{p.envName || p.envKind}</span>}
                <span class="py-version">{p.version}</span>
                {p.hasTkinter ? <span class="badge ok">{t('env.tkOk')}</span> : <span class="badge warn">{t('env.noTk')}</span>}
              </label>
            </li>
          ))}
        </ul>
      )}
      {showDownload && (
        <PythonDownload onInstalled={async (version) => {
          const found = await detect();
          const match = installedMatch(found, version);
          if (match) choose(match.path);
        }} />
      )}
      <p class="muted conda-line">
        {t('env.conda.line')} <code class="cmd">{CONDA_COMMAND}</code>{' '}
        <button type="button" class="ghost" data-action="env.copy-conda" onClick={() => void copyConda()}>{t('env.conda.copy')}</button>
      </p>
    </section>
  );
}

// The packaging dialog: the options, the secret scan (files that must never go into the package,
// with "move out and package" when they are secret by name), then the build driver's progress
// bar and, at the end, where the program is.
import { useEffect, useRef, useState } from 'preact/hooks';
import { openInExplorer } from '../api/files';
import {
  publishMoveSecrets, publishProgress, publishScan, startPublish,
  type BundleFile, type PublishOptions, type PublishProgress, type SecretHit,
} from '../api/packaging';
import { onRunExit, onRunOutput } from '../api/run_events';
import type { EditorContext } from '../editor/actions/types';
import { fromHostText, t } from '../i18n';
import { choosePath } from '../ui/path_field';
import { toast } from '../ui/toast';
import { DialogFrame } from './dialog_frame';
import { BundleList, bundleChoice } from './publish_bundle';
import { ensureTools, toolNeeds } from './publish_tools';

type Phase = 'options' | 'running' | 'done' | 'failed';

const MAX_HITS_SHOWN = 8;

/** The name field without path characters; empty means refused. */
export function cleanAppName(name: string): string {
  return name.trim().replace(/[\\/:*?"<>|]/g, '');
}

export function PublishDialog({ ctx, onClose }: { ctx: EditorContext; onClose(): void }) {
  const { model, app, run } = ctx;
  const consoleApp = model.state.meta.runtime === 'console';
  const [opt, setOpt] = useState<Required<Omit<PublishOptions, 'bundleFiles'>>>({
    name: model.name,
    version: '1.0.0',
    desc: model.name,
    tool: 'pyinstaller',
    compiler: 'mingw64',
    onefile: false,
    console: consoleApp,
    upx: true,
    excludes: '',
    icon: '',
    outdir: 'dist',
    encrypt: false,
    pure: false,
    packages: '',
  });
  const [hits, setHits] = useState<SecretHit[] | null>(null);
  const [movable, setMovable] = useState(false);
  const [blockedMsg, setBlockedMsg] = useState('');
  const [phase, setPhase] = useState<Phase>('options');
  const [progress, setProgress] = useState<PublishProgress>({ percent: 2, stage: t('publish.preparing'), failed: false, done: false, step: 0, steps: 4 });
  const [output, setOutput] = useState('');
  const [error, setError] = useState('');
  const [info, setInfo] = useState('');
  const [busy, setBusy] = useState(false);
  const [bundleFiles, setBundleFiles] = useState<BundleFile[]>([]);
  const [ticked, setTicked] = useState<Set<string>>(new Set());
  const progressRef = useRef<PublishProgress | null>(null);
  const queue = useRef<Promise<void>>(Promise.resolve());
  const active = useRef(false);

  const scan = async () => {
    try {
      const r = await publishScan(model.dir);
      setHits(r.hits);
      setMovable(r.movable);
      setBlockedMsg('');
    } catch (err) {
      setError((err as Error).message);
    }
  };
  useEffect(() => {
    void scan();
  }, []);

  // The driver's output moves the bar; its exit ends the run.
  useEffect(() => {
    const offOut = onRunOutput((p) => {
      if (!active.current) return;
      queue.current = queue.current.then(async () => {
        try {
          const next = await publishProgress(progressRef.current, p.text);
          progressRef.current = next;
          setProgress(next);
        } catch {
          // A batch the host could not read leaves the bar where it was.
        }
      });
    });
    const offExit = onRunExit((p) => {
      if (!active.current) return;
      void queue.current.then(() => {
        active.current = false;
        if (p.code === 0) {
          setProgress((prev) => ({ ...prev, percent: 100, done: true, stage: t('publish.stageDone') }));
          setPhase('done');
        } else {
          setPhase('failed');
        }
      });
    });
    return () => {
      offOut();
      offExit();
    };
  }, []);

  const set = <K extends keyof typeof opt>(key: K, value: (typeof opt)[K]) => setOpt((o) => ({ ...o, [key]: value }));

  const start = async () => {
    if (busy) return;
    setBusy(true);
    try {
      const options = await prepare();
      if (options) await launch(options);
    } finally {
      setBusy(false);
    }
  };

  /** The options to package with once the name, the interpreter and its packager are in order; null when not. */
  const prepare = async (): Promise<PublishOptions | null> => {
    setError('');
    setInfo('');
    const name = cleanAppName(opt.name);
    if (!name) {
      setError(t('publish.badName'));
      return null;
    }
    const python = app.settings.pythonPath;
    if (!python) {
      setError(t('run.noPython'));
      return null;
    }
    try {
      const tools = await ensureTools(python, model.dir, toolNeeds(opt.tool, opt.encrypt), run, () => model.setDock('output'));
      if (tools.state === 'installed') setInfo(t('publish.installed', tools.label));
      if (tools.state !== 'ready') return null;
    } catch (err) {
      run.failed((err as Error).message);
      setError((err as Error).message);
      return null;
    }
    return {
      ...opt,
      name,
      version: opt.version.trim() || '1.0.0',
      desc: opt.desc.trim(),
      outdir: opt.outdir.trim() || 'dist',
      console: consoleApp || opt.console,
      bundleFiles: bundleChoice(bundleFiles, ticked),
    };
  };

  const launch = async (options: PublishOptions) => {
    const python = app.settings.pythonPath;
    try {
      if (model.state.dirty || model.codeDirty.size > 0) await model.save();
      const first = await publishProgress(null, '');
      progressRef.current = first;
      setProgress(first);
      active.current = true;
      run.dir = model.dir;
      model.setDock('output');
      run.begin('run', t('publish.consoleStart'));
      const answer = await startPublish(python, options);
      if ('blocked' in answer) {
        active.current = false;
        run.failed(t('publish.blockedLine'));
        setHits(answer.blocked);
        setMovable(answer.movable);
        setBlockedMsg(answer.message ?? '');
        return;
      }
      run.push(`—— ${t('publish.consoleLine', answer.entry, answer.tool)} ——`, 'sys');
      setOutput(answer.output);
      setPhase((p) => (p === 'options' ? 'running' : p));
    } catch (err) {
      active.current = false;
      run.failed((err as Error).message);
      setError((err as Error).message);
    }
  };

  // The files are moved only once packaging can really start: a refused packager check, a
  // declined install or a bad name leaves the project as it was.
  const moveAndStart = async () => {
    if (!hits || busy) return;
    setBusy(true);
    try {
      const options = await prepare();
      if (!options) return;
      const moved = await publishMoveSecrets(model.dir, hits.map((h) => h.rel));
      toast('info', t('publish.moved', hits.length, moved.folder));
      setHits([]);
      setMovable(false);
      await launch(options);
    } catch (err) {
      setError((err as Error).message);
    } finally {
      setBusy(false);
    }
  };

  const blocked = hits !== null && hits.length > 0;
  const pct = Math.round(progress.percent);

  return (
    <DialogFrame name="publish" title={t('publish.title')} onClose={onClose} wide>
      {/* What stops the packaging comes first: on a small screen the options below scroll. */}
      {phase === 'options' && blocked && (
        <div class="publish-secrets" data-region="publish-secrets" data-message="err">
          <strong>{t('publish.secretsTitle')}</strong>
          <ul>
            {hits!.slice(0, MAX_HITS_SHOWN).map((h) => (
              <li data-secret={h.rel}><code>{h.rel}</code> <span class="muted">— {fromHostText('publish.reason.', h.reason)}</span></li>
            ))}
          </ul>
          {hits!.length > MAX_HITS_SHOWN && <p class="muted">{t('publish.moreHits', hits!.length - MAX_HITS_SHOWN)}</p>}
          {movable ? <p class="muted">{t('publish.moveHint')}</p> : <p>{blockedMsg || t('publish.blocked')}</p>}
        </div>
      )}

      {phase === 'options' && (
        <div class="publish-columns">
          <div class="publish-col">
            <div class="field">
              <span>{t('publish.tool')}</span>
              <div class="segmented" role="radiogroup">
                {(['pyinstaller', 'nuitka'] as const).map((tool) => (
                  <button type="button" role="radio" aria-checked={opt.tool === tool} class={opt.tool === tool ? 'active' : ''}
                    data-choice={`tool.${tool}`} title={t(`publish.${tool}Tip`)} onClick={() => set('tool', tool)}>
                    {tool === 'pyinstaller' ? 'PyInstaller' : 'Nuitka'}
                  </button>
                ))}
              </div>
            </div>
            <div class="field">
              <span>{t('publish.mode')}</span>
              <div class="segmented" role="radiogroup">
                <button type="button" role="radio" aria-checked={!opt.onefile} class={!opt.onefile ? 'active' : ''} onClick={() => set('onefile', false)}>{t('publish.folderMode')}</button>
                <button type="button" role="radio" aria-checked={opt.onefile} class={opt.onefile ? 'active' : ''} onClick={() => set('onefile', true)}>{t('publish.onefile')}</button>
              </div>
            </div>
            <label class="field"><span>{t('publish.name')}</span>
              <input value={opt.name} data-field="publish-name" onInput={(e) => set('name', (e.target as HTMLInputElement).value)} /></label>
            <label class="field"><span>{t('publish.version')}</span>
              <input value={opt.version} data-field="publish-version" onInput={(e) => set('version', (e.target as HTMLInputElement).value)} /></label>
            <label class="field"><span>{t('publish.desc')}</span>
              <input value={opt.desc} data-field="publish-desc" onInput={(e) => set('desc', (e.target as HTMLInputElement).value)} /></label>
            <label class="check" title={consoleApp ? t('publish.consoleLocked') : ''}>
              <input type="checkbox" checked={consoleApp || opt.console} disabled={consoleApp} onChange={(e) => set('console', (e.target as HTMLInputElement).checked)} />
              {t('publish.console')}
            </label>
            {opt.tool === 'pyinstaller' ? (
              <label class="check"><input type="checkbox" checked={opt.upx} onChange={(e) => set('upx', (e.target as HTMLInputElement).checked)} />{t('publish.upx')}</label>
            ) : (
              <label class="field"><span>{t('publish.compiler')}</span>
                <select value={opt.compiler} onChange={(e) => set('compiler', (e.target as HTMLSelectElement).value as 'mingw64' | 'msvc')}>
                  <option value="mingw64">{t('publish.mingw')}</option>
                  <option value="msvc">{t('publish.msvc')}</option>
                </select></label>
            )}
            <div class="field"><span>{t('publish.icon')}</span>
              <div class="row">
                <input value={opt.icon} data-field="publish-icon" aria-label={t('publish.icon')} onInput={(e) => set('icon', (e.target as HTMLInputElement).value)} />
                <button type="button" aria-label={t('publish.chooseIcon')} title={t('publish.chooseIcon')} onClick={async () => {
                  const p = await choosePath(t('publish.icon'), { files: true, exts: ['ico', 'png'], start: model.dir + '/' });
                  if (p) set('icon', p);
                }}>…</button>
              </div></div>
            <label class="field"><span>{t('publish.excludes')}</span>
              <input value={opt.excludes} placeholder="pandas,cv2" onInput={(e) => set('excludes', (e.target as HTMLInputElement).value)} /></label>
            <div class="field"><span>{t('publish.outdir')}</span>
              <div class="row">
                <input value={opt.outdir} data-field="publish-outdir" aria-label={t('publish.outdir')} onInput={(e) => set('outdir', (e.target as HTMLInputElement).value)} />
                <button type="button" aria-label={t('publish.chooseOutdir')} title={t('publish.chooseOutdir')} onClick={async () => {
                  const p = await choosePath(t('publish.outdir'), { start: model.dir + '/' });
                  if (p) set('outdir', p);
                }}>…</button>
              </div></div>
          </div>
          <div class="publish-col">
            <BundleList dir={model.dir} ticked={ticked} onTicked={setTicked} onFiles={setBundleFiles} />
            <label class="check"><input type="checkbox" checked={opt.encrypt} onChange={(e) => set('encrypt', (e.target as HTMLInputElement).checked)} />{t('publish.encrypt')}</label>
            <label class="check"><input type="checkbox" checked={opt.pure} onChange={(e) => set('pure', (e.target as HTMLInputElement).checked)} />{t('publish.pure')}</label>
            {opt.pure && (
              <label class="field"><span>{t('publish.packages')}</span>
                <input value={opt.packages} onInput={(e) => set('packages', (e.target as HTMLInputElement).value)} /></label>
            )}
          </div>
        </div>
      )}

      {phase !== 'options' && (
        <div class="publish-progress">
          <div class="progress-bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={pct} data-progress={pct}>
            <div class={progress.failed || phase === 'failed' ? 'progress-fill failed' : 'progress-fill'} style={{ width: `${pct}%` }} />
          </div>
          <p><strong>{pct}%</strong> · <span data-field="publish-stage">{progress.stage}</span></p>
          {phase === 'running' && <p class="muted">{t('publish.seeConsole')}</p>}
          {phase === 'done' && (
            <div data-message="ok">
              <h3>{t('publish.doneTitle')}</h3>
              <p>{t('publish.outputAt')}<code data-field="publish-output">{output}</code></p>
              <p class="muted">{t('publish.doneHint')}</p>
            </div>
          )}
          {phase === 'failed' && <p class="form-error" data-message="err">{t('publish.failed')}</p>}
        </div>
      )}

      {error && <p class="form-error" data-message="err">{error}</p>}
      {info && <p data-message="info">{info}</p>}

      <div class="modal-buttons">
        {phase === 'done' && (
          <button type="button" data-action="publish.open-output"
            onClick={() => void openInExplorer(output).catch((e) => toast('err', (e as Error).message))}>{t('publish.openOutput')}</button>
        )}
        {phase === 'options' && blocked && movable && (
          <button type="button" class="primary" data-action="publish.move" disabled={busy} onClick={() => void moveAndStart()}>{t('publish.moveAndPackage')}</button>
        )}
        {phase === 'options' && (
          <button type="button" class={blocked ? '' : 'primary'} data-action="publish.start" disabled={blocked || hits === null || busy} onClick={() => void start()}>
            {t('publish.start')}
          </button>
        )}
        <button type="button" data-action="publish.close" onClick={onClose}>{t('common.close')}</button>
      </div>
    </DialogFrame>
  );
}

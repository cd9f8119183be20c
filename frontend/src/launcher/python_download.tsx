// The box shown when no Python is known: pick a version, download and install it, then detect
// again. Where the host gets Python from the system's package manager it says so, with the
// command, instead of downloading anything.
import { useState } from 'preact/hooks';
import { openUrl } from '../api/files';
import { downloadPythonInstaller, installPythonInstaller } from '../api/python';
import { inHost } from '../api/transport';
import { getLang, t } from '../i18n';
import { PYTHON_DOWNLOADS, PYTHON_RECOMMENDED } from './python_kinds';

type Stage = { kind: 'idle' } | { kind: 'download'; pct: number | null; received: number } | { kind: 'install' } | { kind: 'detect' };

const OFFICIAL_PAGE = 'https://www.python.org/downloads/windows/';

function size(bytes: number): string {
  return bytes >= 1 << 20 ? `${(bytes / (1 << 20)).toFixed(1)} MB` : `${Math.round(bytes / 1024)} KB`;
}

export function PythonDownload({ onInstalled }: { onInstalled(version: string): Promise<void> }) {
  const [version, setVersion] = useState(PYTHON_RECOMMENDED);
  const [stage, setStage] = useState<Stage>({ kind: 'idle' });
  const [message, setMessage] = useState<{ level: 'ok' | 'err' | 'info'; text: string } | null>(null);

  const start = async () => {
    setMessage(null);
    if (!inHost()) {
      setMessage({ level: 'info', text: t('env.dl.desktopOnly') });
      return;
    }
    try {
      setStage({ kind: 'download', pct: null, received: 0 });
      const path = await downloadPythonInstaller(version, getLang(), (p) =>
        setStage({ kind: 'download', pct: p.total > 0 ? Math.min(100, Math.round((p.received / p.total) * 100)) : null, received: p.received }),
      );
      setStage({ kind: 'install' });
      const code = await installPythonInstaller(path, getLang());
      if (code !== 0) throw new Error(t('env.dl.exitCode', code));
      setStage({ kind: 'detect' });
      await onInstalled(version);
      setMessage({ level: 'ok', text: t('env.dl.done') });
    } catch (err) {
      setMessage({ level: 'err', text: t('env.dl.failed', (err as Error).message) });
    } finally {
      setStage({ kind: 'idle' });
    }
  };

  const busy = stage.kind !== 'idle';
  return (
    <div class="download-box" data-region="python-download">
      <strong>{t('env.dl.title')}</strong>
      <p class="muted">{t('env.dl.note')}</p>
      <div class="row">
        <select value={version} data-field="python-version" aria-label={t('env.dl.version')} disabled={busy}
          onChange={(e) => setVersion((e.target as HTMLSelectElement).value)}>
          {PYTHON_DOWNLOADS.map((v) => (
            <option value={v}>{v === PYTHON_RECOMMENDED ? t('env.dl.recommended', v) : v}</option>
          ))}
        </select>
        <button type="button" data-action="env.download-python" disabled={busy} onClick={() => void start()}>
          {t('env.dl.button')}
        </button>
      </div>
      {stage.kind === 'download' && (
        <div class="progress-bar" role="progressbar" aria-valuenow={stage.pct ?? undefined} data-progress={stage.pct ?? 0}>
          <div class="progress-fill" style={{ width: `${stage.pct ?? 0}%` }} />
        </div>
      )}
      {busy && (
        <p class="muted" data-message="info">
          {stage.kind === 'download'
            ? stage.pct !== null ? t('env.dl.progress', stage.pct) : t('env.dl.received', size(stage.received))
            : stage.kind === 'install' ? `${t('env.dl.installing')} ${t('env.dl.installTip')}` : t('env.dl.detecting')}
        </p>
      )}
      {message && <p class={message.level === 'err' ? 'form-error' : 'muted'} data-message={message.level}>{message.text}</p>}
      <p class="muted">
        {t('env.dl.manual')} <a href={OFFICIAL_PAGE} onClick={(e) => {
          e.preventDefault();
          void openUrl(OFFICIAL_PAGE).catch(() => {});
        }}>{OFFICIAL_PAGE}</a>
      </p>
      <p class="muted">{t('env.linuxPython')}</p>
      <code class="cmd">sudo apt install python3 python3-tk python3-venv python3-pip</code>
    </div>
  );
}

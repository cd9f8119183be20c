// The diagnostics log: the recorded errors and warnings (secrets masked), export and clear.
import { useState } from 'preact/hooks';
import { clearDiag, diagEntries, exportDiag } from '../app/diag_log';
import { t } from '../i18n';
import { DialogFrame } from './dialog_frame';
import { downloadText } from '../launcher/diagnostics_card';

export function DiagnosticsDialog({ onClose, settings }: { onClose(): void; settings: { pythonPath?: string; language?: string; theme?: string } }) {
  const [entries, setEntries] = useState(diagEntries());
  const download = () => {
    const { name, text } = exportDiag(settings);
    downloadText(name, text);
  };
  return (
    <DialogFrame name="diagnostics" title={t('diag.title')} onClose={onClose} wide>
      {entries.length === 0 ? (
        <p class="muted">{t('diag.empty')}</p>
      ) : (
        <ol class="diag-list">
          {[...entries].reverse().map((e) => (
            <li class={`diag ${e.level}`}>
              <span class="muted">{new Date(e.t).toLocaleString()} · {e.level}</span>
              <pre>{e.text}</pre>
            </li>
          ))}
        </ol>
      )}
      <div class="modal-buttons">
        <button type="button" data-action="diag.clear" onClick={() => { clearDiag(); setEntries([]); }}>{t('diag.clear')}</button>
        <button type="button" class="primary" data-action="diag.export" onClick={download}>{t('diag.export')}</button>
      </div>
    </DialogFrame>
  );
}

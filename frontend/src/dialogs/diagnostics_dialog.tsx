// The diagnostics log: the recorded errors and warnings (secrets masked), export and clear.
import { useState } from 'preact/hooks';
import { clearDiag, diagEntries, exportDiag } from '../app/diag_log';
import { t } from '../i18n';
import { DialogFrame } from './dialog_frame';

export function DiagnosticsDialog({ onClose }: { onClose(): void }) {
  const [entries, setEntries] = useState(diagEntries());
  const download = () => {
    const { name, text } = exportDiag();
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  };
  return (
    <DialogFrame name="diagnostics" title={t('diag.title')} onClose={onClose} wide>
      {entries.length === 0 ? (
        <p class="muted">{t('diag.empty')}</p>
      ) : (
        <ol class="diag-list">
          {[...entries].reverse().map((e) => (
            <li class={`diag ${e.level}`}>
              <span class="muted">{new Date(e.at).toLocaleString()} · {e.level}</span>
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

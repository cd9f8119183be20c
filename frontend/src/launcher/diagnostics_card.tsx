// The diagnostics card of the environment page: how many entries are recorded, export and clear.
import { useState } from 'preact/hooks';
import type { App } from '../app/app';
import { clearDiag, diagEntries, exportDiag } from '../app/diag_log';
import { t } from '../i18n';
import { toast } from '../ui/toast';

export function downloadText(name: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export function DiagnosticsCard({ app }: { app: App }) {
  const [count, setCount] = useState(diagEntries().length);
  return (
    <section class="card">
      <h3>{t('diag.cardTitle')}</h3>
      <p class="muted">{t('diag.cardNote')}</p>
      <div class="row">
        <span data-field="diag-count">{t('diag.count', count)}</span>
        <span class="spacer" />
        <button type="button" data-action="diag.export" onClick={() => {
          const { name, text } = exportDiag(app.settings);
          downloadText(name, text);
          toast('ok', t('diag.exported'));
        }}>{t('diag.exportPack')}</button>
        <button type="button" data-action="diag.clear" onClick={() => {
          clearDiag();
          setCount(0);
          toast('ok', t('diag.cleared'));
        }}>{t('diag.clear')}</button>
      </div>
    </section>
  );
}

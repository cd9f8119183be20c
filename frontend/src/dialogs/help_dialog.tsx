// The help guide: the editor's keys and a searchable reference of the runtime's functions.
import { useState } from 'preact/hooks';
import { t } from '../i18n';
import { DialogFrame } from './dialog_frame';
import { funGroups, funReference } from './fun_reference';

const KEYS: Array<[string, string]> = [
  ['Ctrl+S', 'help.keySave'], ['F5', 'help.keyRun'], ['Ctrl+Z / Ctrl+Y', 'help.keyUndo'], ['Ctrl+B', 'help.keyBackup'], ['Ctrl+R', 'help.keyBackups'],
  ['F10 / F11 / Shift+F11', 'help.keyStep'],
];

export function HelpDialog({ onClose, onDiagnostics }: { onClose(): void; onDiagnostics?(): void }) {
  const [query, setQuery] = useState('');
  const [group, setGroup] = useState('');
  const q = query.trim().toLowerCase();
  const entries = funReference().filter(
    (f) => (!group || f.group === group) && (!q || f.signature.toLowerCase().includes(q) || f.text.toLowerCase().includes(q)),
  );
  return (
    <DialogFrame name="help" title={t('help.title')} onClose={onClose} wide>
      <h3>{t('help.keys')}</h3>
      <dl class="keys">
        {KEYS.map(([k, label]) => (
          <>
            <dt><kbd>{k}</kbd></dt>
            <dd>{t(label)}</dd>
          </>
        ))}
      </dl>
      <h3>{t('help.fun')}</h3>
      <input value={query} placeholder={t('help.search')} data-field="help-search" aria-label={t('help.search')}
        onInput={(e) => setQuery((e.target as HTMLInputElement).value)} />
      <div class="row chips">
        <button type="button" class={group === '' ? 'chip active' : 'chip'} onClick={() => setGroup('')}>{t('help.all')}</button>
        {funGroups().map((g) => (
          <button type="button" class={group === g.id ? 'chip active' : 'chip'} data-fun-group={g.id} onClick={() => setGroup(g.id)}>
            {g.label}
          </button>
        ))}
        <span class="muted" data-field="fun-count">{t('help.count', entries.length)}</span>
      </div>
      <ul class="fun-list">
        {entries.map((f) => (
          <li>
            <code>{f.signature}</code>
            <span>{f.text}</span>
            {f.example && <code class="muted">{f.example}</code>}
          </li>
        ))}
        {entries.length === 0 && <li class="muted">{t('help.noMatch')}</li>}
      </ul>
      {onDiagnostics && (
        <div class="modal-buttons">
          <button type="button" data-action="diagnostics" onClick={onDiagnostics}>{t('diag.title')}</button>
        </div>
      )}
    </DialogFrame>
  );
}

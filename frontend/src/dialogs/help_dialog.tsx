// The help guide: what Kelo is, what it does, how to start, the searchable reference of the
// runtime's functions, and the Kelo song. One guide at a time; closing it stops the song.
import { useState } from 'preact/hooks';
import { t } from '../i18n';
import { DialogFrame } from './dialog_frame';
import { funGroups, funReference } from './fun_reference';
import { AboutPage, FeaturesPage, StartPage } from './help_pages';
import { SongTab } from './song_tab';

type HelpTab = 'about' | 'features' | 'start' | 'fun' | 'song';
const TABS: HelpTab[] = ['about', 'features', 'start', 'fun', 'song'];

function FunPage() {
  const [query, setQuery] = useState('');
  const [group, setGroup] = useState('');
  const q = query.trim().toLowerCase();
  const entries = funReference().filter(
    (f) => (!group || f.group === group) && (!q || f.signature.toLowerCase().includes(q) || f.text.toLowerCase().includes(q)),
  );
  return (
    <div class="help-page" data-region="help-fun">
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
      <p class="muted">{t('help.funFoot')}</p>
    </div>
  );
}

export function HelpDialog({ onClose, onDiagnostics }: { onClose(): void; onDiagnostics?(): void }) {
  const [tab, setTab] = useState<HelpTab>('about');
  return (
    <DialogFrame name="help" title={t('help.title')} onClose={onClose} wide>
      <p class="muted help-slogan">{t('app.slogan')}</p>
      <nav class="help-tabs" role="tablist">
        {TABS.map((id) => (
          <button type="button" role="tab" aria-selected={id === tab} class={id === tab ? 'chip active' : 'chip'} data-help-tab={id}
            onClick={() => setTab(id)}>
            {t(`help.tab.${id}`)}
          </button>
        ))}
      </nav>
      {tab === 'about' && <AboutPage />}
      {tab === 'features' && <FeaturesPage />}
      {tab === 'start' && <StartPage />}
      {tab === 'fun' && <FunPage />}
      {tab === 'song' && <SongTab />}
      {onDiagnostics && (
        <div class="modal-buttons">
          <button type="button" data-action="diagnostics" onClick={onDiagnostics}>{t('diag.title')}</button>
        </div>
      )}
    </DialogFrame>
  );
}

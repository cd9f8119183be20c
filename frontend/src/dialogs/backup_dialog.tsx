// The backup dialog: the project's backups with rename and restore, and a backup under a typed
// name or the current time.
import { useEffect, useState } from 'preact/hooks';
import { backupProject, listBackups, restoreBackup, renameBackup, sanitizeBackupName, type BackupEntry } from '../api/backups';
import { backupStamp } from '../app/open_flow';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { toast } from '../ui/toast';
import { DialogFrame } from './dialog_frame';

/** "2026-12-13 16:45:00" for a timestamp name, else the name itself. */
export function backupLabel(name: string): string {
  const m = /^(\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2})$/.exec(name);
  return m ? `${m[1]}-${m[2]}-${m[3]} ${m[4]}:${m[5]}:${m[6]}` : name;
}

function Row({ entry, onRename, onRestore }: { entry: BackupEntry; onRename(name: string): void; onRestore(): void }) {
  const [editing, setEditing] = useState(false);
  const [value, setValue] = useState(entry.name);
  const commit = () => {
    setEditing(false);
    if (value.trim() && value.trim() !== entry.name) onRename(value.trim());
  };
  return (
    <li class="backup-row" data-backup={entry.name}>
      {editing ? (
        <input value={value} data-editing data-field="backup-rename" autoFocus
          onInput={(e) => setValue((e.target as HTMLInputElement).value)}
          onBlur={commit}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.isComposing) commit();
            if (e.key === 'Escape') {
              e.stopPropagation();
              setValue(entry.name);
              setEditing(false);
            }
          }} />
      ) : (
        <span class="backup-name">{backupLabel(entry.name)}</span>
      )}
      <span class="muted">{t('backup.files', entry.files)}</span>
      <button type="button" data-action="backup.rename" onClick={() => setEditing(true)}>{t('backup.rename')}</button>
      <button type="button" data-action="backup.restore" onClick={onRestore}>{t('backup.restore')}</button>
    </li>
  );
}

export function BackupDialog({ ctx, onClose }: { ctx: EditorContext; onClose(): void }) {
  const { model, app } = ctx;
  const [list, setList] = useState<BackupEntry[] | null>(null);
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const reload = () => listBackups(model.dir).then(setList).catch((err) => toast('err', (err as Error).message));
  useEffect(() => {
    void reload();
  }, []);

  const backup = async () => {
    const typed = name.trim();
    const clean = typed === '' ? backupStamp() : sanitizeBackupName(typed);
    if (clean === null) return toast('err', t('backup.nameBad'));
    setBusy(true);
    try {
      if (model.state.dirty) await model.save();
      const keep = app.settings.backupCount > 0 ? app.settings.backupCount : 10;
      await backupProject(model.dir, clean, keep);
      toast('ok', t('backup.done', `BackUp/${clean}.zip`));
      setName('');
      await reload();
    } catch (err) {
      toast('err', t('backup.failed', (err as Error).message));
    } finally {
      setBusy(false);
    }
  };

  const restore = async (entry: BackupEntry) => {
    const sure = await ask({ title: t('backup.restore'), message: t('backup.restoreAsk', entry.name), danger: true });
    if (sure !== true) return;
    try {
      await restoreBackup(model.dir, entry.name);
      await model.op('reload');
      model.codeDirty.clear();
      toast('ok', t('backup.restored', entry.name));
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  const rename = async (entry: BackupEntry, next: string) => {
    const clean = sanitizeBackupName(next);
    if (clean === null) return toast('err', t('backup.nameBad'));
    try {
      await renameBackup(model.dir, entry.name, clean);
      toast('ok', t('backup.renamed', clean));
      await reload();
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  return (
    <DialogFrame name="backup" title={t('backup.title')} onClose={onClose}>
      <p class="muted">{t('backup.note')}</p>
      {list === null ? (
        <p class="muted">{t('code.loading')}</p>
      ) : list.length === 0 ? (
        <p class="muted" data-message="info">{t('backup.none')}</p>
      ) : (
        <ul class="backup-list">
          {list.map((e) => (
            <Row key={e.name} entry={e} onRename={(n) => void rename(e, n)} onRestore={() => void restore(e)} />
          ))}
        </ul>
      )}
      <div class="row backup-new">
        <input value={name} placeholder={t('backup.namePlaceholder')} data-field="backup-name" aria-label={t('backup.namePlaceholder')}
          onInput={(e) => setName((e.target as HTMLInputElement).value)}
          onKeyDown={(e) => e.key === 'Enter' && !e.isComposing && void backup()} />
        <button type="button" class="primary" data-action="backup.now" disabled={busy} onClick={() => void backup()}>
          {t('backup.now')}
        </button>
      </div>
    </DialogFrame>
  );
}

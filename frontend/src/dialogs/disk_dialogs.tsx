// What the editor asks when the disk no longer matches it: another writer changed the project
// (reload theirs, or overwrite with mine), or the project folder is gone or read-only (save a copy
// elsewhere). None loses the user's work without the user choosing so.
import { useState } from 'preact/hooks';
import { showLauncher } from '../app/screens';
import type { EditorContext } from '../editor/actions/types';
import { reportSaveFailure } from '../editor/save_failure';
import { t } from '../i18n';
import { toast } from '../ui/toast';
import { choosePath, PathField } from '../ui/path_field';
import { DialogFrame } from './dialog_frame';

export function DiskChangedDialog({ ctx, onClose }: { ctx: EditorContext; onClose(): void }) {
  const { model } = ctx;
  const [busy, setBusy] = useState(false);
  const unsaved = model.state.dirty || model.codeDirty.size > 0;
  const reload = async () => {
    setBusy(true);
    try {
      await model.reloadFromDisk();
      onClose();
      toast('ok', t('disk.reloaded'));
    } catch (err) {
      setBusy(false);
      reportSaveFailure(ctx, err);
    }
  };
  const overwrite = async () => {
    setBusy(true);
    onClose();
    try {
      await model.save(true);
      toast('ok', t('editor.saved'));
    } catch (err) {
      reportSaveFailure(ctx, err);
    }
  };
  return (
    <DialogFrame name="disk-changed" title={t('disk.changedTitle')} onClose={onClose}>
      <p>{t('disk.changedMsg')}</p>
      <ul class="disk-files">
        {model.diskChanged.map((rel) => (
          <li data-changed-file={rel}>
            <code>{rel}</code>
          </li>
        ))}
      </ul>
      {unsaved && <p class="muted">{t('disk.reloadLoses')}</p>}
      <div class="row dialog-buttons">
        <button type="button" data-action="disk.reload" disabled={busy} onClick={() => void reload()}>
          {t('disk.reload')}
        </button>
        <button type="button" class="primary" data-action="disk.overwrite" disabled={busy} onClick={() => void overwrite()}>
          {t('disk.overwrite')}
        </button>
      </div>
    </DialogFrame>
  );
}

/**
 * The work cannot reach its own folder: it is gone, or it takes no writes. Either way the user can
 * save a copy into another folder and go on there; a gone folder also offers the way back to the
 * start page, a read-only one the way back to the editor with the work still unsaved in it.
 */
export function SaveElsewhereDialog({ ctx, reason, onClose }: { ctx: EditorContext; reason: 'gone' | 'read-only'; onClose(): void }) {
  const { app, model } = ctx;
  const [folder, setFolder] = useState(`${model.dir}_copy`);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const copy = async () => {
    const target = folder.trim();
    if (!target) return;
    setBusy(true);
    setError('');
    try {
      await model.saveCopy(target);
      app.addRecent(model.dir, model.name);
      onClose();
      toast('ok', t('disk.copied', model.dir));
    } catch (err) {
      setBusy(false);
      const message = (err as Error).message;
      setError(message === 'EXISTS' ? t('disk.copyExists') : t('editor.saveFailed', message === 'READ_ONLY' ? t('disk.readOnly') : message));
    }
  };
  const leave = async () => {
    await model.dispose();
    await showLauncher(app);
  };
  return (
    <DialogFrame name={reason === 'gone' ? 'folder-gone' : 'read-only'} title={t(reason === 'gone' ? 'disk.goneTitle' : 'disk.readOnlyTitle')} onClose={onClose}>
      <p data-message="err">{t(reason === 'gone' ? 'disk.goneMsg' : 'disk.readOnlyMsg', model.dir)}</p>
      <div class="field">
        <span>{t('disk.copyFolder')}</span>
        <div class="row">
          <PathField value={folder} field="copy-folder" onInput={setFolder} onEnter={() => void copy()} label={t('disk.copyFolder')} />
          <button type="button" data-action="location.change"
            onClick={async () => {
              const dir = await choosePath(t('disk.copyFolder'), { start: folder });
              if (dir) setFolder(dir);
            }}>
            {t('create.pathChange')}
          </button>
        </div>
      </div>
      {error && <p class="form-error" data-message="err">{error}</p>}
      <div class="row dialog-buttons">
        {reason === 'gone' ? (
          <button type="button" data-action="disk.toLauncher" onClick={() => void leave()}>
            {t('disk.toLauncher')}
          </button>
        ) : (
          <button type="button" data-action="disk.keepEditing" onClick={onClose}>
            {t('disk.keepEditing')}
          </button>
        )}
        <button type="button" class="primary" data-action="disk.saveCopy" disabled={busy} onClick={() => void copy()}>
          {t('disk.saveCopy')}
        </button>
      </div>
    </DialogFrame>
  );
}

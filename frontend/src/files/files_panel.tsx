// The project files panel in the bottom dock: one folder level at a time with breadcrumbs, three
// views and a "UI files only" filter, opening each kind of file in its place, and the file
// operations under the project's rules (the host's guards decide what may be deleted or renamed).
// The listing follows changes made outside by polling while the panel is shown.
import { useEffect, useRef, useState } from 'preact/hooks';
import { importFilesTo, listDir, openInExplorer, openPath, readText, renamePath, type DirEntry } from '../api/files';
import { cleanProject, filesCheckName, filesDelete, filesGuard, newDatabase, newFile, newFolder, projectNotes } from '../api/panel';
import { decryptResources, encryptResources, type CryptResult } from '../api/resources';
import { storeState } from '../api/store';
import { chosenPython, pythonPending } from '../app/python_choice';
import type { EditorContext } from '../editor/actions/types';
import type { EditorModel } from '../editor/model';
import { t } from '../i18n';
import { ActionMenu } from '../ui/action_menu';
import { Icon } from '../ui/icons';
import { ask } from '../ui/modal';
import { choosePath } from '../ui/path_field';
import { toast } from '../ui/toast';
import { extOf, formatSize, iconName, isDatabase, isTextFile, kindLabel, lowEq, nextSort, sortEntries, thumbnailable, type FormFile, type SortMode } from './file_kinds';
import { gridName, shortened } from './file_name';
import { clearThumbnails, THUMB_MAX_BYTES, Thumbnail } from './thumbnail';

/** Columns a name may take under a big icon (three lines of the box) before it is shortened. */
const BIG_NAME_COLUMNS = 36;
/** Columns of the one line a name has in the small-icon view. */
const SMALL_NAME_COLUMNS = 22;

export const POLL_MS = 900;

export type ViewMode = 'big' | 'small' | 'detail';

const signature = (list: DirEntry[]) => list.map((e) => `${e.isDir ? 'd' : 'f'}|${e.rel}|${e.size}`).join('\n');
const parentRel = (rel: string) => (rel.includes('/') ? rel.slice(0, rel.lastIndexOf('/')) : '');
const under = (path: string, rel: string) => path === rel || path.startsWith(`${rel}/`);


// Reads the host's store state again after an operation that changed it outside the store
// operations (a form removed with its files, the encrypted list).
async function refreshStore(model: EditorModel): Promise<void> {
  try {
    model.apply(await storeState());
  } catch (err) {
    console.warn('store_state failed', err);
  }
}

// The menu opens at the pointer but stays clear of the window's bottom edge (about 31 pixels
// an entry plus its padding).

export function FilesPanel({ ctx }: { ctx: EditorContext }) {
  const { model, app } = ctx;
  const dir = model.dir;
  const [folder, setFolder] = useState('');
  const [entries, setEntries] = useState<DirEntry[]>([]);
  const [selected, setSelected] = useState('');
  const [view, setView] = useState<ViewMode>('big');
  const [uiOnly, setUiOnly] = useState(false);
  const [sort, setSort] = useState<SortMode>('name');
  const [hover, setHover] = useState<{ entry: DirEntry; x: number; y: number } | null>(null);
  const hoverTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const [forms, setForms] = useState<FormFile[]>([]);
  const [menu, setMenu] = useState<{ x: number; y: number; entry: DirEntry | null } | null>(null);
  const listing = useRef(false);
  const shown = useRef('');
  const folderRef = useRef(folder);
  folderRef.current = folder;
  const body = useRef<HTMLDivElement>(null);

  // A poll is skipped while the previous listing still runs; navigation always lists.
  const load = async (rel = folderRef.current, poll = false): Promise<void> => {
    if (poll && listing.current) return;
    listing.current = true;
    let list: DirEntry[];
    try {
      list = await listDir(dir, rel);
    } catch {
      list = [];
    } finally {
      listing.current = false;
    }
    if (rel !== folderRef.current) return;
    const sig = signature(list);
    if (sig === shown.current) return;
    shown.current = sig;
    clearThumbnails();
    const top = body.current?.scrollTop ?? 0;
    setEntries(list);
    requestAnimationFrame(() => {
      if (body.current) body.current.scrollTop = top;
    });
  };

  const go = (rel: string) => {
    folderRef.current = rel;
    shown.current = '';
    setFolder(rel);
    setSelected('');
    void load(rel);
  };

  // The listing is read again every 900 ms until the panel goes away.
  useEffect(() => {
    void load();
    const timer = setInterval(() => void load(folderRef.current, true), POLL_MS);
    return () => clearInterval(timer);
  }, [dir]);

  const revision = model.state.revision;
  useEffect(() => {
    let live = true;
    model
      .op<FormFile[]>('formFiles')
      .then((list) => live && setForms(list))
      .catch(() => live && setForms([]));
    return () => {
      live = false;
    };
  }, [revision, model.state.formOrder.join('|')]);

  // Switching forms or views, or opening another code file, shows that file here (the panel
  // exists only while its tab is showing, so this never takes the dock from another tab).
  const activeUi = forms.find((f) => f.id === model.state.activeFormId)?.ui ?? '';
  const current = model.view === 'code' ? model.codeFile : activeUi;
  const lastCurrent = useRef<string | null>(null);
  useEffect(() => {
    const before = lastCurrent.current;
    lastCurrent.current = current;
    if (before === null || !current || current === before) return;
    const parent = parentRel(current);
    if (parent !== folderRef.current) go(parent);
    setSelected(current);
  }, [current]);


  const refresh = () => {
    shown.current = '';
    void load();
  };
  const full = (rel: string) => (rel ? `${dir}/${rel}` : dir);
  const targetFolder = (entry: DirEntry | null) => (entry ? (entry.isDir ? entry.rel : parentRel(entry.rel)) : folder);

  // ---- opening

  const open = async (entry: DirEntry) => {
    if (entry.isDir) return go(entry.rel);
    if (isDatabase(entry.name)) {
      toast('info', t('files.dbToolNotYet', entry.name));
      return;
    }
    const form = forms.find((f) => lowEq(f.ui, entry.rel));
    if (form) {
      await model.op('setActiveForm', { id: form.id }).catch((err) => toast('err', (err as Error).message));
      model.setView('design');
      toast('info', t('files.designing', form.name));
      return;
    }
    // A "text" file that does not read as text goes to the system like any other file.
    if (isTextFile(entry.name)) {
      const text = await readText(full(entry.rel)).catch(() => null);
      if (text !== null && !text.includes('\0')) {
        model.openCode(entry.rel);
        return;
      }
    }
    try {
      await openPath(full(entry.rel));
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  // ---- delete and rename

  const remove = async (entry: DirEntry) => {
    try {
      const guard = await filesGuard(entry.rel, entry.isDir, 'delete', model.lang);
      if (!guard.allowed) {
        toast('err', guard.message);
        return;
      }
      const ok = await ask({
        title: entry.isDir ? t('files.deleteFolder') : t('files.deleteFile'),
        message: guard.confirm,
        danger: true,
        ok: t('files.delete'),
      });
      if (ok !== true) return;
      const done = await filesDelete(entry.rel, entry.isDir, model.lang);
      const gone = (p: string) => done.removed.some((r) => under(p, r)) || under(p, entry.rel);
      for (const rel of [...model.codeEdits.keys()]) if (gone(rel)) model.codeEdits.delete(rel);
      for (const rel of [...model.codeDirty]) if (gone(rel)) model.codeDirty.delete(rel);
      if (model.view === 'code' && model.codeFile && gone(model.codeFile)) {
        model.codeFile = '';
        model.setView('design');
      }
      const formName = forms.find((f) => f.id === guard.deleteFormId)?.name ?? model.state.forms[guard.deleteFormId]?.name;
      if (done.deletedForm) await refreshStore(model);
      model.codeSeq++;
      if (under(folder, entry.rel) && entry.isDir) go(parentRel(entry.rel));
      else refresh();
      toast('ok', done.deletedForm ? t('files.formDeleted', formName ?? '') : t('files.deleted', entry.name));
      model.notify();
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  const rename = async (entry: DirEntry) => {
    try {
      const guard = await filesGuard(entry.rel, entry.isDir, 'rename', model.lang);
      if (!guard.allowed) {
        toast('err', guard.message);
        return;
      }
      const typed = await ask({ title: t('files.rename'), input: { label: t('files.newName'), value: entry.name } });
      if (typeof typed !== 'string' || typed.trim() === '') return;
      const name = await filesCheckName(typed, entry.name, entry.isDir, model.lang);
      if (name === entry.name) return;
      const parent = parentRel(entry.rel);
      const rel = parent ? `${parent}/${name}` : name;
      const siblings = await listDir(dir, parent).catch(() => [] as DirEntry[]);
      if (siblings.some((e) => e.name === name)) {
        toast('err', t('files.exists', name));
        return;
      }
      // Unsaved code edits inside the renamed path are written first.
      if ([...model.codeDirty].some((p) => under(p, entry.rel))) await model.save();
      await renamePath(full(entry.rel), full(rel));
      const moved = (p: string) => rel + p.slice(entry.rel.length);
      if (model.codeFile && under(model.codeFile, entry.rel)) model.codeFile = moved(model.codeFile);
      model.codeSeq++;
      if (under(folder, entry.rel)) go(moved(folder));
      else refresh();
      setSelected(rel);
      toast('ok', t('files.renamed', name));
      model.notify();
    } catch (err) {
      toast('err', (err as Error).message);
    }
  };

  // ---- new folder, file, database; import; clean

  const create = async (kind: 'folder' | 'file' | 'db', entry: DirEntry | null = null) => {
    const where = targetFolder(entry);
    const titles = { folder: 'files.newFolder', file: 'files.newFile', db: 'files.newDb' } as const;
    const labels = { folder: 'files.folderName', file: 'files.fileName', db: 'files.dbName' } as const;
    const defaults = { folder: t('files.folderDefault'), file: 'notes.txt', db: 'data.db' };
    const typed = await ask({ title: t(titles[kind]), input: { label: t(labels[kind]), value: defaults[kind] } });
    if (typeof typed !== 'string' || typed.trim() === '') return;
    try {
      if (kind === 'folder') {
        const rel = await newFolder(dir, where, typed);
        toast('ok', t('files.folderCreated'));
        if (where === folder) setSelected(rel);
      } else if (kind === 'file') {
        const rel = await newFile(dir, where, typed);
        refresh();
        setSelected(rel);
        const name = rel.slice(rel.lastIndexOf('/') + 1);
        await open({ name, rel, isDir: false, size: 0 });
      } else {
        if (pythonPending(app)) toast('info', t('run.findingPython'));
        const python = await chosenPython(app);
        if (!python) {
          toast('err', t('run.noPython'));
          return;
        }
        const made = await newDatabase(dir, where, typed, python);
        toast('ok', made.dbPy ? t('files.dbCreated', made.name) : t('files.dbCreatedKeptHelper', made.name));
        if (where === folder) setSelected(made.rel);
      }
      refresh();
    } catch (err) {
      toast('err', (err as Error).message || t('files.dbFailed'));
    }
  };

  const importInto = async (entry: DirEntry | null = null) => {
    const where = targetFolder(entry);
    const path = await choosePath(t('files.importTitle'), { files: true });
    if (!path) return;
    try {
      const names = await importFilesTo(full(where), [path]);
      toast('ok', t('files.imported', names.length));
    } catch (err) {
      toast('err', (err as Error).message);
    }
    refresh();
  };

  const writeNotes = async () => {
    try {
      const rel = await projectNotes();
      toast('ok', t('files.notesWritten'));
      if (folder === '') setSelected(rel);
    } catch (err) {
      toast('err', (err as Error).message);
    }
    refresh();
  };

  const cycleSort = () => {
    const next = nextSort(sort);
    setSort(next);
    toast('info', t('files.sortedBy', t(`files.sort.${next}`)));
  };

  const clean = async () => {
    const ok = await ask({ title: t('files.clean'), message: t('files.cleanAsk') });
    if (ok !== true) return;
    try {
      let report = await cleanProject(dir);
      let removed = report.removed;
      if (report.needsConfirm.length > 0) {
        const again = await ask({ title: t('files.clean'), message: t('files.cleanBuildAsk', report.needsConfirm.join(', ')), danger: true });
        if (again === true) {
          report = await cleanProject(dir, true);
          removed += report.removed;
        }
      }
      for (const e of report.errors) toast('err', e);
      toast(removed > 0 ? 'ok' : 'info', removed > 0 ? t('files.cleaned', removed) : t('files.nothingToClean'));
    } catch (err) {
      toast('err', (err as Error).message);
    }
    refresh();
  };

  // ---- resource encryption

  const crypt = async (mode: 'encrypt' | 'decrypt', entry: DirEntry | null) => {
    const rel = entry ? entry.rel : folder;
    if (mode === 'encrypt') {
      const ok = await ask({
        title: entry && !entry.isDir ? t('files.encryptOne') : t('files.encryptFolder'),
        message: `${rel || model.name}\n\n${t('files.encryptNote')}`,
      });
      if (ok !== true) return;
    }
    let result: CryptResult;
    try {
      result = mode === 'encrypt' ? await encryptResources([rel]) : await decryptResources([rel]);
    } catch (err) {
      toast('err', (err as Error).message);
      return;
    }
    for (const f of result.failures) toast('err', t(mode === 'encrypt' ? 'files.encryptFailed' : 'files.decryptFailed', f.rel, f.error));
    if (result.saveError) toast('err', result.saveError);
    const text = t(mode === 'encrypt' ? 'files.encrypted' : 'files.decrypted', result.count);
    toast(result.count > 0 ? 'ok' : 'err', text);
    await refreshStore(model);
    refresh();
  };

  // ---- drawing

  const formRels = new Set(forms.flatMap((f) => [f.ui.toLowerCase(), f.cmd.toLowerCase()]));
  const listed = sortEntries(entries, sort);
  const shownEntries = uiOnly && !model.isConsole()
    ? listed.filter((e) => e.isDir || lowEq(e.rel, 'main.py') || formRels.has(e.rel.toLowerCase()))
    : listed;
  const crumbs = folder ? folder.split('/') : [];
  const encrypted = new Set(Array.isArray(model.state.meta.encryptedRes) ? (model.state.meta.encryptedRes as string[]) : []);
  const selEntry = entries.find((e) => e.rel === selected) ?? null;

  const menuItems = (entry: DirEntry | null): Array<[string, string, () => void, boolean?]> => {
    const items: Array<[string, string, () => void, boolean?]> = [];
    if (entry) {
      items.push(['files.delete', entry.isDir ? t('files.deleteFolder') : t('files.deleteFile'), () => void remove(entry), true]);
      items.push(['files.rename', t('files.renameMenu'), () => void rename(entry)]);
      if (entry.isDir) {
        items.push(['files.encrypt', t('files.encryptFolder'), () => void crypt('encrypt', entry)]);
      } else if (extOf(entry.name) === 'kel' || encrypted.has(entry.rel)) {
        items.push(['files.decrypt', extOf(entry.name) === 'kel' ? t('files.decryptOne') : t('files.unencrypt'), () => void crypt('decrypt', entry)]);
      } else if (/\.(png|jpe?g|gif|bmp|webp|ico|txt|json|sql|csv|xml|ya?ml|db)$/i.test(entry.name)) {
        items.push(['files.encrypt', t('files.encryptOne'), () => void crypt('encrypt', entry)]);
      }
    }
    items.push(['files.new-folder', t('files.newFolder'), () => void create('folder', entry)]);
    items.push(['files.sort', t('files.sortMenu', t(`files.sort.${sort}`)), cycleSort]);
    items.push(['files.open-explorer', t('files.openExplorer'), () => void openInExplorer(full(targetFolder(entry))).catch((e) => toast('err', (e as Error).message))]);
    items.push(['files.import', t('files.import'), () => void importInto(entry)]);
    items.push(['files.new-file', t('files.newFile'), () => void create('file', entry)]);
    items.push(['files.new-db', t('files.newDb'), () => void create('db', entry)]);
    items.push(['files.clean', t('files.clean'), () => void clean()]);
    items.push(['files.notes', t('files.notes'), () => void writeNotes()]);
    return items;
  };

  return (
    <div class="files-panel" data-region="files" data-folder={folder}>
      <div class="files-bar">
        {folder && (
          <button type="button" class="icon-btn" data-action="files.up" title={t('files.up')} aria-label={t('files.up')} onClick={() => go(parentRel(folder))}>
            ↑
          </button>
        )}
        <nav class="crumbs" aria-label={t('files.path')}>
          <button type="button" class="crumb" data-crumb="" onClick={() => go('')} title={dir}>{model.name}</button>
          {crumbs.map((c, i) => (
            <>
              <span class="muted">›</span>
              <button type="button" class="crumb" data-crumb={crumbs.slice(0, i + 1).join('/')} onClick={() => go(crumbs.slice(0, i + 1).join('/'))}>{c}</button>
            </>
          ))}
        </nav>
        <span class="muted files-count">{t('files.count', shownEntries.length)}</span>
        <span class="spacer" />
        <button type="button" data-action="files.new-folder" onClick={() => void create('folder')}>{t('files.newFolderShort')}</button>
        <button type="button" data-action="files.new-file" onClick={() => void create('file')}>{t('files.newFileShort')}</button>
        <button type="button" data-action="files.new-db" onClick={() => void create('db')}>{t('files.newDbShort')}</button>
        <button type="button" data-action="files.import" onClick={() => void importInto()}>{t('files.importShort')}</button>
        <button type="button" data-action="files.encrypt" title={t('files.encryptNote')} onClick={() => void crypt('encrypt', selEntry)}>{t('files.encryptShort')}</button>
        <button type="button" data-action="files.decrypt" onClick={() => void crypt('decrypt', selEntry)}>{t('files.decryptShort')}</button>
        <button type="button" data-action="files.clean" onClick={() => void clean()}>{t('files.cleanShort')}</button>
        {!model.isConsole() && (
          <label class="files-toggle">
            <input type="checkbox" checked={uiOnly} data-field="files-ui-only" onChange={(e) => setUiOnly((e.target as HTMLInputElement).checked)} />
            {t('files.uiOnly')}
          </label>
        )}
        <div class="segmented" role="group" aria-label={t('files.views')}>
          {(['big', 'small', 'detail'] as const).map((v) => (
            <button type="button" class={view === v ? 'active' : ''} aria-pressed={view === v} data-action={`files.view-${v}`}
              title={t(`files.view.${v}`)} onClick={() => setView(v)}>
              {v === 'big' ? '▦' : v === 'small' ? '☷' : '☰'}
            </button>
          ))}
        </div>
        <button type="button" class="icon-btn" data-action="files.refresh" title={t('files.refresh')} aria-label={t('files.refresh')} onClick={refresh}>⟳</button>
        <button type="button" class="icon-btn" data-action="files.open-explorer" title={t('files.openExplorer')} aria-label={t('files.openExplorer')}
          onClick={() => void openInExplorer(full(folder)).catch((e) => toast('err', (e as Error).message))}>↗</button>
      </div>
      <div ref={body} class={`files-list files-${view}`} role="listbox" aria-label={t('dock.files')}
        onContextMenu={(e) => {
          e.preventDefault();
          setMenu({ x: e.clientX, y: e.clientY, entry: null });
        }}
        onClick={(e) => e.target === e.currentTarget && setSelected('')}>
        {shownEntries.length === 0 && <p class="muted files-empty">{t('files.empty')}</p>}
        {shownEntries.map((entry) => (
          <div key={entry.rel} role="option" tabIndex={0} aria-selected={entry.rel === selected} aria-label={entry.name} data-file-entry={entry.rel}
            class={entry.rel === selected ? 'file-entry selected' : 'file-entry'} title={entry.rel}
            onClick={() => setSelected(entry.rel)}
            onMouseEnter={(e) => {
              clearTimeout(hoverTimer.current);
              if (entry.isDir || !thumbnailable(entry.name) || entry.size > THUMB_MAX_BYTES) return;
              const at = { entry, x: e.clientX + 12, y: e.clientY };
              hoverTimer.current = setTimeout(() => setHover(at), 350);
            }}
            onMouseLeave={() => {
              clearTimeout(hoverTimer.current);
              setHover(null);
            }}
            onDblClick={() => void open(entry)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') void open(entry);
              else if (e.key === 'Delete') void remove(entry);
              else if (e.key === 'F2') void rename(entry);
              else if (e.key === 'ContextMenu' || (e.key === 'F10' && e.shiftKey)) {
                e.preventDefault();
                const r = (e.currentTarget as HTMLElement).getBoundingClientRect();
                setSelected(entry.rel);
                setMenu({ x: r.left + 8, y: r.bottom - 4, entry });
              }
            }}
            onContextMenu={(e) => {
              e.preventDefault();
              e.stopPropagation();
              setSelected(entry.rel);
              setMenu({ x: e.clientX, y: e.clientY, entry });
            }}>
            <span class="file-icon" aria-hidden="true"><Icon name={iconName(entry)} size={view === 'big' ? 32 : 16} /></span>
            <span class="file-name">{view === 'big' ? gridName(entry.name, BIG_NAME_COLUMNS) : view === 'small' ? shortened(entry.name, SMALL_NAME_COLUMNS) : entry.name}</span>
            {view === 'detail' && <span class="muted file-size">{entry.isDir ? '' : formatSize(entry.size)}</span>}
            {view === 'detail' && <span class="muted file-kind">{kindLabel(entry, forms)}</span>}
          </div>
        ))}
      </div>
      {hover && (
        <Thumbnail path={full(hover.entry.rel)} rel={hover.entry.rel} name={hover.entry.name} size={hover.entry.size} x={hover.x} y={hover.y} />
      )}
      {menu && (
        <ActionMenu x={menu.x} y={menu.y} name="files" onClose={() => setMenu(null)}
          items={menuItems(menu.entry).map(([action, label, run, danger]) => ({ action: `menu.${action}`, label, run, danger }))} />
      )}
    </div>
  );
}

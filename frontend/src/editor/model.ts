// The editor's model of the open project: a read-only copy of the host store's state, kept up
// to date from operation replies and "store:change" events, plus the window's own view state.
// Every change of the document is a store operation in the host; nothing here edits the copy.
import { CodeTexts } from './code_texts';
import { NavStack } from './code/nav_stack';
import { onStoreChange, storeOp, storeState, type DiskReport, type EditorMemo, type FormDoc, type StoreState } from '../api/store';
import { t } from '../i18n';
import { shareForm } from './share';

type Listener = () => void;
export type View = 'design' | 'code';
export type DockTab = 'files' | 'output' | 'ai';

export const MEMO_DELAY_MS = 600;

export interface StoreApi {
  op: typeof storeOp;
  state: typeof storeState;
  onChange: typeof onStoreChange;
}

const hostStore: StoreApi = { op: storeOp, state: storeState, onChange: onStoreChange };

/**
 * Merges a state reply into the copy: forms it carries replace ours, forms gone are dropped.
 * The result is complete when it holds every form of the order (the editor opens with the
 * active form only and fetches the others after its first paint).
 */
export function mergeState(prev: StoreState | null, next: StoreState): StoreState {
  if (!prev) return next;
  // A form that came back keeps the objects of its unchanged widgets (the surface redraws only
  // the widgets whose objects changed).
  const forms: Record<string, FormDoc> = {};
  for (const id of next.formOrder) {
    const sent = next.forms[id];
    const held = prev.forms[id];
    const f = sent && held ? shareForm(held, sent) : sent ?? (next.complete ? undefined : held);
    if (f) forms[id] = f;
  }
  return { ...next, forms, complete: next.complete || next.formOrder.every((id) => id in forms) };
}

/**
 * An older reply fills only the forms the copy still lacks: a form touched since that reply
 * came with the newer one, so the forms missing now are as the older reply has them.
 */
export function fillMissingForms(current: StoreState, older: StoreState): StoreState {
  const missing = current.formOrder.filter((id) => !(id in current.forms) && id in older.forms);
  if (missing.length === 0) return current;
  const forms: Record<string, FormDoc> = {};
  for (const id of current.formOrder) {
    const f = current.forms[id] ?? older.forms[id];
    if (f) forms[id] = f;
  }
  return { ...current, forms, complete: current.formOrder.every((id) => id in forms) };
}

/** Codes of a save that wrote nothing, answered by the host's store. */
export type RefusalCode = 'DISK_CHANGED' | 'FOLDER_GONE' | 'READ_ONLY';
const REFUSALS: Record<RefusalCode, string> = {
  DISK_CHANGED: 'disk.changedFailed',
  FOLDER_GONE: 'disk.goneFailed',
  READ_ONLY: 'disk.readOnly',
};

/** A save the store refused; its message is for the user, `files` what changed on disk. */
export class SaveRefused extends Error {
  constructor(
    readonly code: RefusalCode,
    readonly files: string[] = [],
  ) {
    super(t(REFUSALS[code]));
  }
}

export function refusalCode(err: unknown): RefusalCode | null {
  const message = err instanceof Error ? err.message : String(err);
  return message in REFUSALS ? (message as RefusalCode) : null;
}

export class EditorModel {
  state: StoreState;
  view: View;
  dockTab: DockTab = 'output';
  dockOpen = true;
  lang: 'zh' | 'en';
  codeFile = '';
  codeDirty = new Set<string>();
  /** Texts of user files edited in the code view and not saved yet (rel → text). */
  codeEdits = new CodeTexts();
  /** The text each user file had when the code view read it (what an edit starts from). */
  codeBase = new Map<string, string>();
  /** The files another writer changed, as the last refused save found them. */
  diskChanged: string[] = [];
  /** The line the debugger stands on (file, line), drawn by the code view. */
  debugLine: { file: string; line: number } | null = null;
  private readonly listeners = new Set<Listener>();
  private readonly unsubscribe: Array<() => void> = [];
  private memoTimer: ReturnType<typeof setTimeout> | null = null;
  private saving: Promise<boolean> = Promise.resolve(true);
  private fetching = false;
  private disposed = false;

  constructor(
    initial: StoreState,
    lang: 'zh' | 'en',
    private readonly api: StoreApi = hostStore,
  ) {
    this.state = initial;
    this.lang = lang;
    this.view = this.isConsole() ? 'code' : initial.memo?.view === 'code' ? 'code' : 'design';
    if (initial.memo?.file) this.codeFile = initial.memo.file;
    if (typeof initial.memo?.line === 'number') this.memoLine = initial.memo.line;
    this.unsubscribe.push(this.api.onChange((change) => void this.onChange(change.revision, change.forms)));
  }

  get dir(): string {
    return this.state.dir;
  }

  get name(): string {
    const n = this.state.meta.name;
    return typeof n === 'string' && n !== '' ? n : this.dir.split(/[\\/]/).pop() ?? '';
  }

  isConsole(): boolean {
    return this.state.meta.runtime === 'console' || this.state.formOrder.length === 0;
  }

  forms(): FormDoc[] {
    return this.state.formOrder.map((id) => this.state.forms[id]).filter((f): f is FormDoc => !!f);
  }

  activeForm(): FormDoc | null {
    return this.state.forms[this.state.activeFormId] ?? this.forms()[0] ?? null;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  notify(): void {
    for (const l of [...this.listeners]) l();
  }

  apply(state: StoreState): void {
    if (this.disposed) return;
    if (state.revision < this.state.revision) {
      if (this.state.complete) return;
      const filled = fillMissingForms(this.state, state);
      if (filled === this.state) return;
      this.state = filled;
    } else {
      this.state = mergeState(this.state, state);
    }
    this.notify();
  }

  /** Fetches the forms the copy lacks (it opens with the active form only). */
  async loadAllForms(): Promise<void> {
    if (this.disposed || this.state.complete) return;
    try {
      this.apply(await this.api.state());
    } catch (err) {
      console.warn('store_state failed', err);
    }
  }

  /** Runs one store operation and redraws from its reply; a failure rejects with the host's text. */
  async op<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
    this.inflight++;
    try {
      const reply = await this.api.op<T>(name, args, this.lang);
      this.apply(reply.state);
      return reply.value;
    } finally {
      this.inflight--;
      // A change announced while our operations ran that their replies did not cover.
      const later = this.inflight === 0 ? this.laterChange : null;
      if (later) {
        this.laterChange = null;
        void this.onChange(later.revision, later.forms);
      }
    }
  }

  // The change events of our own operations arrive before their replies, which carry the new
  // state anyway: while one runs, changes are held back and looked at once all have answered
  // (fetching on each would read the whole project again during fast typing or dragging).
  private inflight = 0;
  private laterChange: { revision: number; forms: string[] | null } | null = null;

  // Another writer (a project command, the assistant) changed the store: fetch what changed, or
  // everything when a revision was missed.
  private async onChange(revision: number, forms: string[] | null): Promise<void> {
    if (this.disposed) return;
    this.announced = Math.max(this.announced, revision);
    if (revision <= this.state.revision) return;
    if (this.inflight > 0) {
      const prev = this.laterChange;
      const merged = !prev ? forms : prev.forms && forms ? [...new Set([...prev.forms, ...forms])] : null;
      this.laterChange = { revision: Math.max(revision, prev?.revision ?? 0), forms: merged };
      return;
    }
    if (this.fetching) return;
    this.fetching = true;
    const from = this.state.revision;
    try {
      const missed = revision > this.state.revision + 1;
      const state = await this.api.state(forms && !missed ? forms : undefined);
      this.apply(state);
    } catch (err) {
      console.warn('store_state failed', err);
    } finally {
      this.fetching = false;
    }
    // A change announced while the state was on its way may be newer than what came back (an
    // outside tool's calls arrive back to back): ask again, as long as asking gets further.
    if (!this.disposed && this.announced > this.state.revision && this.state.revision > from) {
      await this.onChange(this.announced, null);
    }
  }

  /** The newest revision a change event announced. */
  private announced = 0;

  /**
   * Saves after every save already queued, the code view's edits with it; resolves true on
   * success. A refusal rejects with `SaveRefused` (for "DISK_CHANGED" with the files that
   * changed); `overwrite` is the user's choice to write over changes made on disk.
   */
  save(overwrite = false): Promise<boolean> {
    const run = async () => {
      const edits = [...this.codeEdits].map(([rel, content]) => ({ rel, content }));
      const code = edits.map((e) => (this.codeBase.has(e.rel) ? { ...e, base: this.codeBase.get(e.rel) } : e));
      let reply: { code?: Record<string, string> } | null;
      try {
        reply = await this.op<{ code?: Record<string, string> } | null>('save', overwrite ? { code, overwrite: true } : { code });
      } catch (err) {
        throw await this.refusal(err, code);
      }
      for (const e of edits) {
        // The next edits start from the file as the save left it (handler stubs included).
        this.codeBase.set(e.rel, reply?.code?.[e.rel] ?? e.content);
        if (this.codeEdits.get(e.rel) === e.content) this.codeEdits.delete(e.rel);
      }
      if (this.codeEdits.size === 0) this.codeDirty.clear();
      this.savedSeq++;
      this.notify();
      return true;
    };
    const next = this.saving.then(run, run);
    this.saving = next.catch(() => false);
    return next;
  }

  // A refusal code becomes a `SaveRefused`; the files behind "DISK_CHANGED" are asked for.
  private async refusal(err: unknown, code: Array<{ rel: string; base?: string }>): Promise<unknown> {
    const which = refusalCode(err);
    if (which !== 'DISK_CHANGED') return which ? new SaveRefused(which) : err;
    const report = await this.checkDisk(code).catch(() => null);
    return new SaveRefused(report?.folderGone ? 'FOLDER_GONE' : 'DISK_CHANGED', report?.changed ?? []);
  }

  /** What changed on disk behind the editor (the project file, and files with unsaved edits). */
  checkDisk(code?: Array<{ rel: string; base?: string }>): Promise<DiskReport> {
    const list = code ?? [...this.codeEdits.keys()].map((rel) => ({ rel, base: this.codeBase.get(rel) }));
    const edits = list.filter((e): e is { rel: string; base: string } => typeof e.base === 'string').map((e) => ({ rel: e.rel, base: e.base }));
    return this.op<DiskReport>('checkDisk', { edits });
  }

  /** Takes the disk's version of everything: the document, and the code view's files. */
  async reloadFromDisk(): Promise<void> {
    await this.op('reload');
    this.codeBase.clear();
    this.reloadCode();
  }

  /**
   * Saves the work into another folder (missing or empty) and goes on there: the document, the
   * code view's edits, and the texts of user files it read before the old folder went away.
   */
  async saveCopy(dir: string): Promise<void> {
    const texts = new Map(this.codeBase);
    for (const [rel, text] of this.codeEdits) texts.set(rel, text);
    await this.op('saveAs', { dir });
    const code = [...texts].map(([rel, content]) => ({ rel, content }));
    if (code.length > 0) await this.op('save', { code, overwrite: true });
    this.codeBase = texts;
    this.codeEdits.clear();
    this.codeDirty.clear();
    this.savedSeq++;
    this.codeSeq++;
    this.notify();
  }

  setView(view: View): void {
    if (this.isConsole()) view = 'code';
    if (view === this.view) return;
    if (this.state.dirty || this.codeDirty.size > 0) void this.save().catch((err) => console.warn('save failed', err));
    this.view = view;
    this.scheduleMemo();
    this.notify();
  }

  setDock(tab: DockTab): void {
    this.dockTab = tab;
    this.dockOpen = true;
    this.notify();
  }

  /** Records an edit of a user file; it is written before the next save. `text` may be a
   *  reader of the editor's document, called only when the text is needed. */
  editCode(rel: string, text: string | (() => string)): void {
    const first = !this.codeDirty.has(rel);
    this.codeEdits.set(rel, text);
    this.codeDirty.add(rel);
    if (first) this.notify();
  }

  /** Grows with every save: the code view lists the files again. */
  savedSeq = 0;

  /** Grows when files changed on disk behind the code view, which then reads them again. */
  codeSeq = 0;

  /** Records the text of a user file as the code view read it from disk. */
  readCode(rel: string, text: string): void {
    if (!this.codeEdits.has(rel)) this.codeBase.set(rel, text);
  }

  reloadCode(): void {
    this.codeEdits.clear();
    this.codeDirty.clear();
    this.codeSeq++;
    this.notify();
  }

  /** Positions left by going to a definition; Escape in the code view comes back. */
  readonly nav = new NavStack();

  /** Grows with every jump, so that a jump to the same place still moves the view. */
  jumpSeq = 0;

  openCode(file: string, line?: number): void {
    this.codeFile = file;
    this.memoLine = line;
    this.jumpSeq++;
    this.view = 'code';
    this.scheduleMemo();
    this.notify();
  }

  private memoLine: number | undefined;

  /** The line the code view should show first (from the memo or the last jump). */
  initialLine(): number | undefined {
    return this.memoLine;
  }

  memo(): EditorMemo {
    const memo: EditorMemo = { view: this.view };
    if (this.codeFile) memo.file = this.codeFile;
    if (this.memoLine !== undefined) memo.line = this.memoLine;
    return memo;
  }

  scheduleMemo(): void {
    if (this.memoTimer !== null) clearTimeout(this.memoTimer);
    this.memoTimer = setTimeout(() => {
      this.memoTimer = null;
      void this.writeMemo();
    }, MEMO_DELAY_MS);
  }

  async writeMemo(): Promise<void> {
    if (this.memoTimer !== null) {
      clearTimeout(this.memoTimer);
      this.memoTimer = null;
    }
    try {
      await this.api.op('writeMemo', { memo: this.memo() });
    } catch (err) {
      console.warn('memo not written', err);
    }
  }

  /** Writes the memo and drops every listener and timer. */
  async dispose(): Promise<void> {
    if (this.disposed) return;
    await this.writeMemo();
    this.disposed = true;
    for (const u of this.unsubscribe.splice(0)) u();
    this.listeners.clear();
  }
}

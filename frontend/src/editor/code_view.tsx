// The code view: the project's files as the store generates them, a badge per file (generated
// and read-only, the user's code, other text), and the chosen file in the code editor component.
// Edits of user files are kept in the model and written before the next save; generated files
// are read-only. The gutter toggles breakpoints through the store; the debugger's line is marked.
import { autocompletion, closeBrackets, completionKeymap, completionStatus } from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap, indentLess, indentMore } from '@codemirror/commands';
import { python } from '@codemirror/lang-python';
import { bracketMatching, defaultHighlightStyle, indentOnInput, indentUnit, syntaxHighlighting } from '@codemirror/language';
import { highlightSelectionMatches, search, searchKeymap } from '@codemirror/search';
import { EditorState, type Extension } from '@codemirror/state';
import { drawSelection, EditorView, highlightActiveLine, keymap, lineNumbers } from '@codemirror/view';
import { useEffect, useRef, useState } from 'preact/hooks';
import { listDir, pathExists, readText, type DirEntry } from '../api/files';
import type { GeneratedFile } from '../api/store';
import { getLang, t } from '../i18n';
import { toast } from '../ui/toast';
import type { EditorContext } from './actions/types';
import { breakpointsOf } from './actions/debug';
import {
  breakpointGutter,
  completionSource,
  punctuationInput,
  runtimeFunctions,
  runtimeMembers,
  setMarks,
  type CompletionData,
  type CompletionVariable,
} from './code/cm_extensions';
import { SidePanel } from './code/side_panel';
import { SnippetsMenu } from './code/snippets_menu';
import { ColumnCache } from './code/completions';
import { dbColumns } from '../api/dbtool';
import { connOf } from '../designer/db_test';
import { chosenPython } from '../app/python_choice';
import { definitionNavigation, type Target } from './code/navigation';
import { codeDefinitions, codeIndent, codeInsert, type Definition, type DefinitionIndex } from '../api/code';
import { effectiveProps, label, typeDef } from '../designer/catalog';

const PANEL_KEY = 'kelo.codePanel.open';
const PANEL_DELAY_MS = 250;
// The unit when the core cannot say (it answers 4 spaces for a file without indented lines).
const DEFAULT_INDENT = '    ';

function badge(f: GeneratedFile): string {
  if (f.readonly) return t('code.badgeGenerated');
  return f.rel.toLowerCase().endsWith('.py') ? t('code.badgeMine') : t('code.badgeText');
}

// Tab and Shift+Tab indent by the file's width; Tab at the end of a non-empty line does nothing.
// Escape, then Tab (or Shift+Tab) within two seconds leaves the editor, so that the keyboard
// alone can reach the rest of the window.
let escapedAt = 0;
const LEAVE_WINDOW_MS = 2000;
const leaving = () => Date.now() - escapedAt < LEAVE_WINDOW_MS;
const tabKeys = [
  EditorView.domEventHandlers({
    keydown: (e) => {
      if (e.key === 'Escape') escapedAt = Date.now();
      else if (e.key !== 'Tab') escapedAt = 0;
      return false;
    },
  }),
  keymap.of([
  {
    key: 'Tab',
    run: (view) => {
      if (leaving()) return false;
      if (view.state.readOnly) return true;
      const sel = view.state.selection.main;
      if (!sel.empty) return indentMore(view);
      const line = view.state.doc.lineAt(sel.head);
      if (sel.head === line.to && line.text.trim() !== '') return true;
      const unit = view.state.facet(indentUnit);
      // A file indented with tabs gets a tab: spaces mixed in would not run.
      const col = sel.head - line.from;
      const insert = unit === '\t' ? '\t' : ' '.repeat(unit.length - (col % unit.length));
      view.dispatch({ changes: { from: sel.head, insert }, selection: { anchor: sel.head + insert.length }, userEvent: 'input' });
      return true;
    },
    shift: (view) => !leaving() && (view.state.readOnly || indentLess(view)),
  },
  ]),
];

const TEXT_FILE = /\.(py|txt|json|md|csv|ini)$/i;

// Text files the user keeps beside the generated ones (helper modules, notes) at the top of the
// project folder; they are the user's own.
// A text file opened from the files panel anywhere in the project joins the list too.
async function withOtherFiles(dir: string, generated: GeneratedFile[], wanted = ''): Promise<GeneratedFile[]> {
  const known = new Set([...generated.map((f) => f.rel.toLowerCase()), 'project.kelo.json']);
  let entries: DirEntry[] = [];
  try {
    entries = await listDir(dir, '');
  } catch {
    return generated;
  }
  const extra = entries.filter((e) => !e.isDir && TEXT_FILE.test(e.name) && !known.has(e.rel.toLowerCase()) && e.size < 1_000_000);
  const texts = await Promise.all(
    extra.map((e) => readText(`${dir}/${e.rel}`).then((content) => withIndent({ rel: e.rel, content, readonly: false }), () => null)),
  );
  const list = [...generated, ...texts.filter((f): f is GeneratedFile => f !== null)];
  if (wanted && !list.some((f) => f.rel.toLowerCase() === wanted.toLowerCase())) {
    const content = await readText(`${dir}/${wanted}`).catch(() => null);
    if (content !== null && !content.includes('\0')) list.push(await withIndent({ rel: wanted, content, readonly: false }));
  }
  return list;
}

// A file read beside the generated ones gets its indentation unit from the core with its text,
// as the generated ones do, so that it is known before the file can be typed in.
function withIndent(file: GeneratedFile): Promise<GeneratedFile> {
  return codeIndent(file.content).then(
    (style) => ({ ...file, indent: style.unit }),
    () => file,
  );
}

// The runtime's lists for completion, built once per language (the index is fixed).
let runtimeCache: { lang: string; runtime: CompletionData['runtime']; runtimeMembers: CompletionData['runtimeMembers'] } | null = null;
function runtimeLists() {
  const lang = getLang();
  if (runtimeCache?.lang !== lang) runtimeCache = { lang, runtime: runtimeFunctions(), runtimeMembers: runtimeMembers() };
  return { runtime: runtimeCache.runtime, runtimeMembers: runtimeCache.runtimeMembers };
}

/** Variables as the store keeps them (project or widget), read defensively: name, type, value. */
function varsOf(raw: unknown): CompletionVariable[] {
  if (!Array.isArray(raw)) return [];
  return raw
    .filter((v): v is Record<string, unknown> => !!v && typeof v === 'object' && typeof v.name === 'string' && v.name !== '')
    .map((v) => ({ name: String(v.name), type: String(v.type ?? 'str'), value: String(v.value ?? ''), mapToText: v.mapToText === true }));
}

function pick(list: GeneratedFile[], ctx: EditorContext): GeneratedFile | undefined {
  const { model } = ctx;
  const wanted = list.find((f) => f.rel === model.codeFile) ?? list.find((f) => f.rel.toLowerCase() === model.codeFile.toLowerCase());
  if (wanted) return wanted;
  const form = model.activeForm();
  const handler = form ? list.find((f) => !f.readonly && f.rel.toLowerCase() === `${form.name}_cmd.py`.toLowerCase()) : undefined;
  return handler ?? list.find((f) => !f.readonly) ?? list[0];
}

export function CodeView({ ctx }: { ctx: EditorContext }) {
  const { model } = ctx;
  const [files, setFiles] = useState<GeneratedFile[] | null>(null);
  // The `codeSeq` the list was read at: after files change on disk the editor waits for a list
  // read since, so that it never shows (or starts edits from) the text from before.
  const [filesSeq, setFilesSeq] = useState(-1);
  const [error, setError] = useState('');
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const shown = useRef<{ rel: string; seq: number } | null>(null);
  const ctxRef = useRef(ctx);
  ctxRef.current = ctx;
  const revision = model.state.revision;
  const [panelOpen, setPanelOpen] = useState(() => localStorage.getItem(PANEL_KEY) !== '0');
  const [panelText, setPanelText] = useState('');
  const panelTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const togglePanel = () =>
    setPanelOpen((on) => {
      localStorage.setItem(PANEL_KEY, on ? '0' : '1');
      return !on;
    });
  const togglePanelRef = useRef(togglePanel);
  togglePanelRef.current = togglePanel;

  // Stale requests are dropped: only the latest generation is shown.
  useEffect(() => {
    let live = true;
    const seq = model.codeSeq;
    model
      .op<GeneratedFile[]>('generate')
      .then((generated) => withOtherFiles(model.dir, generated, model.codeFile))
      .then((list) => {
        if (!live) return;
        setFiles(list);
        setFilesSeq(seq);
        setError('');
      })
      .catch((err) => live && setError((err as Error).message));
    return () => {
      live = false;
    };
  }, [revision, model.codeSeq, model.savedSeq, model.jumpSeq]);

  const list = files ?? [];
  const open = pick(list, ctx);
  const rel = open?.rel ?? '';
  const storedBps = (rel && breakpointsOf(model.state.meta)[rel]) || [];
  const debugLine = model.debugLine && model.debugLine.file === rel ? model.debugLine.line : null;

  // Column names of a table of a database widget (its SQLite file or its server), read through
  // the database bridge: the table name goes as a bound parameter, a missing file is not created.
  const columnCache = useRef(
    new ColumnCache(async (widgetName, table) => {
      const c = ctxRef.current;
      const widget = c.model.forms().flatMap((f) => f.widgets).find((w) => w.name === widgetName);
      if (!widget) return [];
      const conn = connOf(effectiveProps(widget), c.model.dir);
      if (conn.dbtype === 'SQLITE' && !(await pathExists(conn.path ?? ''))) return [];
      const read = await dbColumns(await chosenPython(c.app), conn, table);
      return read.ok ? read.rows.map((r) => String(r[0])) : [];
    }),
  );

  const completionData = (): CompletionData => {
    const m = ctxRef.current.model;
    const forms = m.state.formOrder.map((id) => m.state.forms[id]).filter(Boolean);
    const openRel = (shown.current?.rel ?? '').toLowerCase();
    // The open handler file's form; another file takes the active form's widgets first.
    const fileForm = forms.find((f) => `${f.name}_cmd.py`.toLowerCase() === openRel) ?? m.activeForm();
    return {
      ...runtimeLists(),
      forms: forms.map((f) => ({
        name: f.name as string,
        widgets: (f.widgets ?? []).map((w) => ({ name: w.name as string, type: w.type as string, props: w.props, vars: varsOf(w.vars) })),
      })),
      fileForm: (fileForm?.name as string | undefined) ?? null,
      variables: varsOf(m.state.meta.variables),
      lang: getLang(),
      columns: (widget, table) => columnCache.current.columns(widget, table),
    };
  };

  const filesRef = useRef<GeneratedFile[]>([]);
  // A jump by Ctrl+click or Escape keeps the keyboard in the editor, in whichever file it lands.
  const focusAfterJump = useRef(false);
  filesRef.current = list;

  // Where the project's functions are defined, found by the core: asked when Ctrl goes down (or
  // a Ctrl+hover or Ctrl+click comes) after the files or the text changed, never while typing.
  const defs = useRef<{ index: DefinitionIndex | null; stale: boolean; pending: Promise<DefinitionIndex | null> | null }>({
    index: null,
    stale: true,
    pending: null,
  });
  const refreshDefs = (): Promise<DefinitionIndex | null> => {
    const d = defs.current;
    if (!d.stale) return d.pending ?? Promise.resolve(d.index);
    d.stale = false;
    const m = ctxRef.current.model;
    const files = filesRef.current.map((f) => ({ rel: f.rel, content: m.codeEdits.get(f.rel) ?? f.content, readonly: f.readonly }));
    const request: Promise<DefinitionIndex | null> = codeDefinitions(files).then(
      (index) => (d.index = index),
      () => d.index,
    );
    d.pending = request;
    void request.finally(() => {
      if (d.pending === request) d.pending = null;
    });
    return request;
  };
  const lookup = (target: Target): Definition | null => {
    const index = defs.current.index;
    const table = index ? (target.viaRuntime ? index.runtime : index.project) : {};
    return Object.prototype.hasOwnProperty.call(table, target.name) ? table[target.name] : null;
  };
  useEffect(() => {
    defs.current.stale = true;
  }, [files]);

  const widgetNamed = (name: string) => {
    for (const f of ctxRef.current.model.forms()) {
      const w = f.widgets.find((x) => x.name === name);
      if (w) return { form: f, widget: w };
    }
    return null;
  };

  // Ctrl+hover and Ctrl+click: a widget name in a string leads to the designer, a function to
  // its definition (the runtime module for Fun. names).
  const describe = (target: Target): { title: string; lines: string[] } | null => {
    if (target.inString) {
      const hit = widgetNamed(target.name);
      return hit ? { title: target.name, lines: [label(typeDef(hit.widget.type)?.label) || hit.widget.type, t('code.nav.widget')] } : null;
    }
    const runtime = target.viaRuntime ? runtimeFunctions().find((f) => f.name === target.name) : undefined;
    if (defs.current.stale) void refreshDefs();
    const def = lookup(target);
    if (!runtime && !def) return null;
    const where = def ? t('code.nav.goto', def.file, String(def.line)) : t('code.nav.none');
    if (runtime) return { title: `Fun.${runtime.name}(${runtime.params})`, lines: [runtime.info ?? '', where] };
    return { title: def!.def, lines: [...def!.doc, where] };
  };

  const go = (target: Target): boolean => {
    const c = ctxRef.current;
    const v = view.current;
    // The clicked place is the one to come back to.
    const here = shown.current && v ? { file: shown.current.rel, line: v.state.doc.lineAt(target.from).number } : null;
    if (target.inString) {
      const hit = widgetNamed(target.name);
      if (!hit) return false;
      if (here) c.model.nav.push(here);
      void (async () => {
        if (c.model.state.activeFormId !== hit.form.id) await c.model.op('setActiveForm', { id: hit.form.id });
        await c.model.op('select', { id: hit.widget.id });
        c.model.setView('design');
      })().catch((err) => toast('err', (err as Error).message));
      return true;
    }
    const jump = (def: Definition) => {
      if (here) c.model.nav.push(here);
      focusAfterJump.current = true;
      c.model.openCode(def.file, def.line);
    };
    const known = lookup(target);
    if (!defs.current.stale && !defs.current.pending) {
      if (known) jump(known);
      return known !== null;
    }
    // The text changed since the last answer: ask again, then follow.
    void refreshDefs().then(() => {
      const def = lookup(target);
      if (def) jump(def);
    });
    return true;
  };

  const goBack = (v: EditorView): boolean => {
    if (completionStatus(v.state) !== null || v.state.selection.ranges.length > 1) return false;
    const known = new Set(filesRef.current.map((f) => f.rel));
    const back = ctxRef.current.model.nav.pop((file) => known.has(file));
    if (!back) return false;
    focusAfterJump.current = true;
    ctxRef.current.model.openCode(back.file, back.line);
    return true;
  };

  const toggle = (line: number) => {
    const c = ctxRef.current;
    const file = list.find((f) => f.rel === shown.current?.rel);
    if (!file) return;
    if (file.readonly) {
      toast('info', t('debug.readonlyHint'));
      return;
    }
    void c.model.op('toggleBreakpoint', { file: file.rel, line }).catch((err) => toast('err', (err as Error).message));
  };

  const extensions = (file: GeneratedFile, unit: string): Extension[] => [
    lineNumbers(),
    breakpointGutter(toggle),
    history(),
    drawSelection(),
    highlightActiveLine(),
    bracketMatching(),
    closeBrackets(),
    indentOnInput(),
    indentUnit.of(unit),
    python(),
    syntaxHighlighting(defaultHighlightStyle, { fallback: true }),
    search({ top: true }),
    highlightSelectionMatches(),
    autocompletion({ override: [completionSource(completionData)], maxRenderedOptions: 300 }),
    punctuationInput(),
    tabKeys,
    keymap.of([
      { key: 'F4', run: () => (togglePanelRef.current(), true) },
      { key: 'Escape', run: (v) => goBack(v) },
    ]),
    definitionNavigation({ describe, go }),
    EditorView.domEventHandlers({
      keydown: (e) => {
        if ((e.key === 'Control' || e.key === 'Meta') && defs.current.stale) void refreshDefs();
        return false;
      },
    }),
    keymap.of([...completionKeymap, ...searchKeymap, ...historyKeymap, ...defaultKeymap]),
    EditorState.readOnly.of(file.readonly),
    EditorView.editable.of(true),
    EditorView.contentAttributes.of({ 'aria-label': t('code.editorLabel', file.rel) }),
    EditorView.updateListener.of((u) => {
      if (!u.docChanged) return;
      defs.current.stale = true;
      // The side panel's function list and node tree follow the text a moment after typing.
      if (panelTimer.current) clearTimeout(panelTimer.current);
      panelTimer.current = setTimeout(() => setPanelText(u.state.doc.toString()), PANEL_DELAY_MS);
      if (file.readonly) return;
      // The document is a value: reading it later gives the text as it was at this change.
      const doc = u.state.doc;
      ctxRef.current.model.editCode(file.rel, () => doc.toString());
    }),
  ];

  // The editor shows the chosen file: a new state when the file changes or was reread from
  // disk; pending edits of a file survive regenerations of the list. The file's indentation unit
  // is in the editor's state from the start: it came with the file's text, or, for text edited
  // since (pending edits), it is asked for before the file is shown.
  const opening = useRef<{ rel: string; seq: number } | null>(null);
  const [shownLate, setShownLate] = useState(0);
  useEffect(() => {
    if (!host.current || !open || filesSeq !== model.codeSeq) return;
    const seq = model.codeSeq;
    if (shown.current && shown.current.rel === open.rel && shown.current.seq === seq && view.current) return;
    if (opening.current && opening.current.rel === open.rel && opening.current.seq === seq) return;
    if (!open.readonly) model.readCode(open.rel, open.content);
    const text = model.codeEdits.get(open.rel) ?? open.content;
    const file = open;
    const target = { rel: open.rel, seq };
    opening.current = target;
    const show = (unit: string) => {
      if (opening.current !== target || !host.current) return;
      opening.current = null;
      const state = EditorState.create({ doc: text, extensions: extensions(file, unit) });
      if (!view.current) view.current = new EditorView({ state, parent: host.current });
      else view.current.setState(state);
      shown.current = target;
      setPanelText(text);
    };
    if (text === open.content && open.indent !== undefined) return show(open.indent);
    // Shown after this render's effects ran: the marks and the jump below are applied again.
    const late = (unit: string) => {
      show(unit);
      if (shown.current === target) setShownLate((n) => n + 1);
    };
    codeIndent(text).then((style) => late(style.unit), () => late(DEFAULT_INDENT));
  }, [open?.rel, model.codeSeq, files === null, filesSeq]);

  // A regenerated read-only file is shown as it now is.
  useEffect(() => {
    const v = view.current;
    if (!v || !open || !open.readonly || shown.current?.rel !== open.rel) return;
    if (v.state.doc.toString() !== open.content) v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: open.content } });
  }, [open?.content]);

  // Breakpoints and the debug line follow the store and the debugger.
  useEffect(() => {
    view.current?.dispatch({ effects: setMarks.of({ breakpoints: storedBps, debugLine }) });
  }, [rel, JSON.stringify(storedBps), debugLine, shown.current?.seq, shownLate]);

  // Jumps (a traceback link, a debugger stop, the memo) put the line in the middle.
  const line = debugLine ?? (model.codeFile === rel ? model.initialLine() : undefined);
  useEffect(() => {
    const v = view.current;
    if (!v || !line || line > v.state.doc.lines) return;
    const pos = v.state.doc.line(line).from;
    v.dispatch({ selection: { anchor: pos }, effects: EditorView.scrollIntoView(pos, { y: 'center' }) });
    if (focusAfterJump.current) {
      focusAfterJump.current = false;
      v.focus();
    }
  }, [rel, line, model.jumpSeq, shownLate]);

  useEffect(() => () => view.current?.destroy(), []);

  // F4 opens and closes the side panel while the code view is shown, wherever the focus is.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'F4' || e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey) return;
      e.preventDefault();
      togglePanelRef.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  /** A snippet or call from the side panel, placed by the block rules; refused in generated files. */
  const insertSnippet = (code: string) => {
    const v = view.current;
    if (!v || !open) return;
    if (open.readonly) return void toast('err', t('code.readonlyInsert'));
    const rel = open.rel;
    const place = async (tries: number): Promise<void> => {
      const doc = v.state.doc;
      const line = doc.lineAt(v.state.selection.main.head).number;
      const ins = await codeInsert(doc.toString(), line, code, v.state.facet(indentUnit));
      if (view.current !== v || shown.current?.rel !== rel) return;
      // Typed on meanwhile: the place is worked out again for the text as it now is.
      if (v.state.doc !== doc) return tries > 1 ? place(tries - 1) : undefined;
      if (!ins) return;
      v.dispatch({
        changes: { from: ins.from, to: ins.to, insert: ins.insert },
        selection: { anchor: ins.cursor },
        effects: EditorView.scrollIntoView(ins.cursor, { y: 'center' }),
        userEvent: 'input',
      });
      v.focus();
    };
    place(3).catch((err) => toast('err', (err as Error).message));
  };

  const jumpTo = (n: number) => {
    const v = view.current;
    if (!v || n < 1 || n > v.state.doc.lines) return;
    const pos = v.state.doc.line(n).from;
    v.dispatch({ selection: { anchor: pos }, effects: EditorView.scrollIntoView(pos, { y: 'center' }) });
    v.focus();
  };

  return (
    <section class="code-view" aria-label={t('editor.code')}>
      <nav class="code-files" aria-label={t('code.files')}>
        {files === null && !error && <p class="muted">{t('code.loading')}</p>}
        {error && <p class="form-error" data-message="err">{error}</p>}
        {list.map((f) => (
          <button type="button" class={f.rel === rel ? 'code-file active' : 'code-file'} data-code-file={f.rel}
            onClick={() => model.openCode(f.rel)}>
            <span>{f.rel}{model.codeDirty.has(f.rel) ? ' •' : ''}</span>
            {f.readonly && <span class="badge">{t('code.readonly')}</span>}
          </button>
        ))}
      </nav>
      <div class="code-pane">
        {open && (
          <div class="code-head">
            <span class="code-name">{open.rel}</span>
            <span class={open.readonly ? 'badge' : 'badge ok'} data-code-badge>{badge(open)}</span>
            <span class="spacer" />
            {!open.readonly && (
              <SnippetsMenu dir={model.dir} onInsert={insertSnippet} selection={() => {
                const v = view.current;
                return v ? v.state.sliceDoc(v.state.selection.main.from, v.state.selection.main.to) : '';
              }} />
            )}
            <button type="button" class={panelOpen ? 'code-tool active' : 'code-tool'} data-code-panel-toggle aria-pressed={panelOpen}
              onClick={togglePanel}>
              {t('code.panel.toggle')}
            </button>
          </div>
        )}
        <div class="code-text" ref={host} data-code-editor={open ? '' : undefined} data-file={rel || undefined}
          data-readonly={open?.readonly ? 'true' : undefined} />
      </div>
      {panelOpen && open && <SidePanel ctx={ctx} rel={rel} text={panelText} onInsert={insertSnippet} onJump={jumpTo} />}
    </section>
  );
}

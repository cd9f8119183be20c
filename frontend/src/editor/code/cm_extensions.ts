// The code view's additions to the editor component: the breakpoint gutter, the debugger's
// current line, full-width punctuation turned into ASCII while typing, and completions for the
// runtime's functions, widget and form names.
import { type Completion, type CompletionContext, type CompletionResult } from '@codemirror/autocomplete';
import { syntaxTree } from '@codemirror/language';
import { RangeSet, StateEffect, StateField, type Extension } from '@codemirror/state';
import { Decoration, EditorView, GutterMarker, gutter, type DecorationSet } from '@codemirror/view';
import { t } from '../../i18n';
import { PUNCTUATION } from './punctuation';
import { funReference, funValueSet } from '../../dialogs/fun_reference';
import { label, typeDef } from '../../designer/catalog';
import { readPages } from '../../designer/prop_actions';
import {
  acceptedTypes,
  argKind,
  argValueSet,
  callAt,
  memberTarget,
  moduleMembers,
  namedWidget,
  sqlCallAt,
  sqlTable,
  variablesAlias,
  widgetMembers,
  type CallSite,
  type Member,
  type RuntimeFn,
} from './completions';

const RUNTIME_MODULE = 'Fun';
// The handler module's variable holding its form's name.
const FORM_VARIABLE = 'uiName';

// ---- breakpoints and the debug line ---------------------------------------------------------

/** The stored breakpoint lines and the debugger's line, as the page knows them. */
export interface Marks {
  breakpoints: number[];
  debugLine: number | null;
}

export const setMarks = StateEffect.define<Marks>();

// Marker positions move with edits on screen; the stored numbers only change by a toggle.
interface MarkState {
  bps: RangeSet<GutterMarker>;
  debug: DecorationSet;
  debugLine: number | null;
}

class BreakpointMarker extends GutterMarker {
  constructor(readonly line: number, readonly current: boolean) {
    super();
  }
  eq(other: BreakpointMarker) {
    return other.line === this.line && other.current === this.current;
  }
  toDOM() {
    const dot = document.createElement('span');
    dot.className = this.current ? 'bp-mark current' : 'bp-mark';
    dot.textContent = this.current ? '➜' : '●';
    if (!this.current) dot.setAttribute('data-breakpoint', String(this.line));
    else dot.setAttribute('data-debug-line', String(this.line));
    return dot;
  }
}

const placeholder = new (class extends GutterMarker {})();
const debugLineDeco = Decoration.line({ class: 'cm-debug-line' });
const bpLineDeco = Decoration.line({ class: 'cm-bp-line' });

function build(view: { doc: { lines: number; line(n: number): { from: number } } }, marks: Marks): MarkState {
  const ranges = marks.breakpoints
    .filter((n) => n >= 1 && n <= view.doc.lines)
    .sort((a, b) => a - b)
    .map((n) => placeholder.range(view.doc.line(n).from));
  const debug =
    marks.debugLine && marks.debugLine <= view.doc.lines
      ? Decoration.set([debugLineDeco.range(view.doc.line(marks.debugLine).from)])
      : Decoration.none;
  return { bps: RangeSet.of(ranges, true), debug, debugLine: marks.debugLine };
}

const marksField = StateField.define<MarkState>({
  create: () => ({ bps: RangeSet.empty, debug: Decoration.none, debugLine: null }),
  update(value, tr) {
    let next = { ...value, bps: value.bps.map(tr.changes), debug: value.debug.map(tr.changes) };
    for (const e of tr.effects) if (e.is(setMarks)) next = build(tr.state, e.value);
    return next;
  },
  provide: (f) => [
    EditorView.decorations.from(f, (s) => s.debug),
    EditorView.decorations.compute([f], (state) => {
      const v = state.field(f);
      const out: ReturnType<typeof bpLineDeco.range>[] = [];
      v.bps.between(0, state.doc.length, (from) => {
        out.push(bpLineDeco.range(from));
      });
      return Decoration.set(out, true);
    }),
  ],
});

/** The gutter left of the line numbers; a click asks `toggle` for that line. */
export function breakpointGutter(toggle: (line: number) => void): Extension {
  return [
    marksField,
    gutter({
      class: 'cm-bp-gutter',
      renderEmptyElements: true,
      lineMarker(view, line) {
        const state = view.state.field(marksField);
        const number = view.state.doc.lineAt(line.from).number;
        if (state.debugLine !== null) {
          let current = false;
          state.debug.between(line.from, line.from, () => {
            current = true;
          });
          if (current) return new BreakpointMarker(number, true);
        }
        let has = false;
        state.bps.between(line.from, line.from, () => {
          has = true;
        });
        return has ? new BreakpointMarker(number, false) : null;
      },
      lineMarkerChange: (update) => update.transactions.some((tr) => tr.effects.some((e) => e.is(setMarks))) || update.docChanged,
      initialSpacer: () => new BreakpointMarker(0, false),
      domEventHandlers: {
        mousedown(view, line) {
          toggle(view.state.doc.lineAt(line.from).number);
          return true;
        },
      },
    }),
  ];
}

// ---- full-width punctuation while typing ----------------------------------------------------

const CLOSERS = new Set([')', ']', '}']);

function inStringOrComment(view: EditorView, pos: number): boolean {
  const tree = syntaxTree(view.state);
  for (let node: ReturnType<typeof tree.resolveInner> | null = tree.resolveInner(pos, -1); node; node = node.parent) {
    if (node.name === 'Comment') return true;
    if ((node.name === 'String' || node.name === 'FormatString') && node.from < pos && (node.to > pos || !closedString(view, node.from, node.to)))
      return true;
  }
  return false;
}

// A string node that runs to its end without a closing quote is still open at its end.
function closedString(view: EditorView, from: number, to: number): boolean {
  const text = view.state.sliceDoc(from, to);
  const m = /^[a-zA-Z]*('''|"""|'|")/.exec(text);
  if (!m) return true;
  return text.length >= m[0].length + m[1].length && text.endsWith(m[1]);
}

/** Turns a typed full-width character into its ASCII form outside strings and comments; a quote
 *  so typed comes as a pair when nothing follows, and a quote or bracket typed right before the
 *  same character steps over it. */
export function punctuationInput(): Extension {
  return EditorView.inputHandler.of((view, from, to, text) => {
    if (text.length !== 1 || view.state.readOnly) return false;
    const ascii = PUNCTUATION[text];
    const isQuote = text === '"' || text === "'";
    if (ascii === undefined && !isQuote) return false;
    if (inStringOrComment(view, from)) {
      // Inside a string only an ASCII quote typed before the same closing quote steps over it.
      if (isQuote && from === to && view.state.sliceDoc(from, from + 1) === text) {
        view.dispatch({ selection: { anchor: from + 1 } });
        return true;
      }
      return false;
    }
    const out = ascii ?? text;
    const next = view.state.sliceDoc(to, to + 1);
    if (from === to && next === out && (out === '"' || out === "'" || CLOSERS.has(out))) {
      view.dispatch({ selection: { anchor: from + 1 }, userEvent: 'input.type' });
      return true;
    }
    if (ascii === undefined) return false;
    const pair = (out === '"' || out === "'") && (next === '' || /[\s)\]}:,]/.test(next));
    view.dispatch({
      changes: { from, to, insert: pair ? out + out : out },
      selection: { anchor: from + 1 },
      userEvent: 'input.type',
    });
    return true;
  });
}

// ---- completions ----------------------------------------------------------------------------

/** A variable of the project (`variables.py`) or of one widget (its `vars`). */
export interface CompletionVariable {
  name: string;
  type: string;
  value: string;
  /** Widget variables: assigning it also shows the value on the widget. */
  mapToText?: boolean;
}

export interface CompletionWidget {
  name: string;
  type: string;
  props?: Record<string, unknown>;
  vars?: CompletionVariable[];
}

export interface CompletionData {
  /** Public functions of the runtime module: name, parameter list and what it does. */
  runtime: RuntimeFn[];
  /** Members of the runtime's classes (`Timer.start`), for a runtime object's ".". */
  runtimeMembers: Array<{ name: string; params: string | null; info?: string }>;
  /** The project's forms with their widgets; `fileForm` is the form the open file belongs to. */
  forms: Array<{ name: string; widgets: CompletionWidget[] }>;
  fileForm: string | null;
  /** The project's variables, as the variables tab keeps them. */
  variables: CompletionVariable[];
  lang: string;
  /** The columns of a table of a database widget (cached; [] when they cannot be read). */
  columns?: (widget: string, table: string) => Promise<string[]>;
}

// How many lines above the cursor a call's argument list is looked for.
const CALL_LINES = 6;
// How many lines at the top of a file are read for its `import variables as v`.
const IMPORT_LINES = 60;

function apiOption(f: { name: string; params: string | null; info?: string }, type: string): Completion {
  const takes = f.params !== null && f.params.trim() !== '';
  return {
    label: f.name,
    type,
    detail: f.params === null ? undefined : `(${f.params})`,
    info: f.info,
    apply: f.params === null ? f.name : takes ? insertCall(f.name) : `${f.name}()`,
  };
}

// A method that takes arguments goes in with its brackets and the cursor between them.
function insertCall(name: string) {
  return (view: EditorView, _c: Completion, from: number, to: number) => {
    view.dispatch({ changes: { from, to, insert: `${name}()` }, selection: { anchor: from + name.length + 1 }, userEvent: 'input.complete' });
  };
}

/** The form whose widgets a call's widget argument names: the one it names as `uiName`, else the
 *  open file's, and the widgets of the other forms after them. */
function widgetChoices(d: CompletionData, site: CallSite, fn: RuntimeFn): CompletionWidget[] {
  const named = site.literals.uiName ?? site.literals.targetUIName;
  const home = d.forms.find((f) => f.name === named) ?? d.forms.find((f) => f.name === d.fileForm) ?? d.forms[0];
  const accepted = acceptedTypes(fn.name);
  const fits = (w: CompletionWidget) => !accepted || accepted.includes(w.type);
  const own = (home?.widgets ?? []).filter(fits);
  const seen = new Set(own.map((w) => w.name));
  const others = named ? [] : d.forms.filter((f) => f !== home).flatMap((f) => f.widgets).filter((w) => fits(w) && !seen.has(w.name));
  return [...own, ...others];
}

function pageChoices(d: CompletionData, site: CallSite): string[] {
  const widget = site.literals['#0'] ?? site.literals.name;
  const books = d.forms.flatMap((f) => f.widgets).filter((w) => w.type === 'Notebook' && (!widget || w.name === widget));
  return books.flatMap((w) => readPages(w.props?.pages).map((p) => p.title)).filter((t) => t !== '');
}

// The variables of the widget a user-data call names (type, value and whether it shows on the
// widget), then the project's variables; without a named widget, every widget's.
function dataChoices(d: CompletionData, site: CallSite, fn: RuntimeFn, quoted: (name: string) => string): Completion[] {
  const widget = namedWidget(fn, site);
  const named = site.literals.uiName;
  const forms = named ? d.forms.filter((f) => f.name === named) : d.forms;
  const owners = forms.flatMap((f) => f.widgets).filter((w) => (widget ? w.name === widget : (w.vars ?? []).length > 0));
  const seen = new Set<string>();
  const out: Completion[] = [];
  for (const w of owners) {
    for (const v of w.vars ?? []) {
      if (seen.has(v.name)) continue;
      seen.add(v.name);
      const shown = v.mapToText ? ` · ${t('code.complete.mapToText')}` : '';
      out.push({ label: v.name, type: 'variable', detail: `${widget ? '' : `${w.name} · `}${v.type} = ${v.value}${shown}`, boost: 2, apply: quoted(v.name) });
    }
  }
  for (const v of d.variables) {
    if (seen.has(v.name)) continue;
    seen.add(v.name);
    out.push({ label: v.name, type: 'variable', detail: `${t('code.complete.projectVar')} · ${v.type}`, apply: quoted(v.name) });
  }
  return out;
}

function widgetType(d: CompletionData, name: string): string | null {
  const home = d.forms.find((f) => f.name === d.fileForm);
  const hit = home?.widgets.find((w) => w.name === name) ?? d.forms.flatMap((f) => f.widgets).find((w) => w.name === name);
  return hit?.type ?? null;
}

/** `Fun.` members, members after a widget's or a module's ".", values of a runtime call's
 *  widget, form and page arguments, and the runtime module's own name. */
export function completionSource(data: () => CompletionData) {
  return (context: CompletionContext): CompletionResult | null | Promise<CompletionResult | null> => {
    const funMember = context.matchBefore(/\bFun\.\w*$/);
    if (funMember) {
      const options = data().runtime.map((f) => apiOption(f, 'function'));
      return { from: funMember.from + 4, options, validFor: /^\w*$/ };
    }
    const line = context.state.doc.lineAt(context.pos);
    const before = line.text.slice(0, context.pos - line.from);
    const vars = variablesMembers(data, context, before);
    if (vars) return vars;
    const member = memberTarget(before, () => context.state.sliceDoc(0, context.pos));
    if (member) {
      const d = data();
      const pick = (m: Member) => ({ name: m.name, params: m.params, info: d.lang === 'en' ? m.en : m.zh });
      let list: Completion[] = [];
      if ('module' in member.target) list = moduleMembers(member.target.module).map((m) => apiOption(pick(m), 'method'));
      else {
        const type = widgetType(d, member.target.widget);
        if (type) list = widgetMembers(type, d.runtimeMembers).map((m) => apiOption(pick(m), 'method'));
      }
      if (list.length === 0) return null;
      return { from: context.pos - member.prefix.length, options: list, validFor: /^\w*$/ };
    }
    const sql = sqlCallAt(before);
    if (sql) return sqlColumns(data(), sql, context);
    const first = context.state.doc.line(Math.max(1, line.number - CALL_LINES)).from;
    const site = callAt(context.state.sliceDoc(first, context.pos));
    const value = site ? argumentValues(data(), site, context.state.sliceDoc(context.pos, context.pos + 1)) : null;
    if (value) return { from: context.pos - site!.prefix.length, options: value, validFor: /^[\w\u4e00-\u9fff]*$/ };
    const word = context.matchBefore(/\w+$/);
    if (word && word.text.length > 0 && RUNTIME_MODULE.startsWith(word.text)) {
      // Valid while the word grows, so that each key refilters it rather than asking again.
      return { from: word.from, options: [{ label: RUNTIME_MODULE, type: 'namespace', detail: t('code.funModule') }], validFor: /^\w*$/ };
    }
    return null;
  };
}

// After the variables module's name (`v.` with `import variables as v`): the project's
// variables, then every widget variable with its `set_` function, as variables.py defines them.
function variablesMembers(data: () => CompletionData, context: CompletionContext, before: string): CompletionResult | null {
  const dotted = /(?:^|[^\w.])([A-Za-z_]\w*)\.(\w*)$/.exec(before);
  if (!dotted) return null;
  const head = context.state.sliceDoc(0, context.state.doc.line(Math.min(context.state.doc.lines, IMPORT_LINES)).to);
  if (variablesAlias(head) !== dotted[1]) return null;
  const d = data();
  const options: Completion[] = d.variables.map((v) => ({ label: v.name, type: 'variable', detail: `${v.type} = ${v.value}`, boost: 1 }));
  for (const w of d.forms.flatMap((f) => f.widgets)) {
    for (const v of w.vars ?? []) {
      options.push({ label: v.name, type: 'variable', detail: `${w.name} · ${v.type} = ${v.value}` });
      options.push({ label: `set_${v.name}`, type: 'function', detail: '(value)', apply: insertCall(`set_${v.name}`) });
    }
  }
  if (options.length === 0) return null;
  return { from: context.pos - dotted[2].length, options, validFor: /^\w*$/ };
}

// Column names inside the SQL text of a database widget's query: fetched (and cached) by the
// page's column reader, nothing when the widget is no database or the schema cannot be read.
async function sqlColumns(d: CompletionData, sql: NonNullable<ReturnType<typeof sqlCallAt>>, context: CompletionContext): Promise<CompletionResult | null> {
  const held = sql.variable ? memberTarget(`${sql.variable}.`, () => context.state.sliceDoc(0, context.pos)) : null;
  const widget = sql.widget ?? (held && 'widget' in held.target ? held.target.widget : null);
  const at = sqlTable(sql.sql);
  if (!widget || !at || !d.columns || widgetType(d, widget) !== 'Database') return null;
  const columns = await d.columns(widget, at.table);
  if (columns.length === 0 || context.aborted) return null;
  return {
    from: context.pos - at.prefix.length,
    options: columns.map((c) => ({ label: c, type: 'property', detail: at.table })),
    validFor: /^[\w\u4e00-\u9fff]*$/,
  };
}

function argumentValues(d: CompletionData, site: CallSite, next: string): Completion[] | null {
  if (!site.atValue || !site.callee.startsWith(`${RUNTIME_MODULE}.`)) return null;
  const fn = d.runtime.find((f) => f.name === site.callee.slice(RUNTIME_MODULE.length + 1));
  if (!fn) return null;
  // Inside a quote the name goes in as it is (closing the quote when it is not there yet);
  // at a bare value it goes in quoted.
  const quoted = (name: string) => (site.quote ? (next === site.quote[0] ? name : name + site.quote) : `"${name}"`);
  const setId = argValueSet(fn, site.argIndex, site.keyword);
  const set = setId ? funValueSet(setId) : null;
  if (set) {
    // A Python word (True) is no text: nothing to offer once a quote is open.
    if (!set.quoted && site.quote) return null;
    return set.values.map((v, i) => ({
      label: v,
      type: 'enum',
      detail: set.label,
      boost: set.values.length - i,
      apply: set.quoted ? quoted(v) : v,
    }));
  }
  const kind = argKind(fn, site.argIndex, site.keyword);
  if (!kind) return null;
  if (kind === 'data') return dataChoices(d, site, fn, quoted);
  if (kind === 'widget') {
    return widgetChoices(d, site, fn).map((w, i, all) => ({
      label: w.name,
      type: 'variable',
      detail: label(typeDef(w.type)?.label) || w.type,
      boost: Math.min(99, all.length - i),
      apply: quoted(w.name),
    }));
  }
  if (kind === 'form') {
    const forms: Completion[] = d.forms.map((f) => ({ label: f.name, type: 'class', detail: t('code.complete.form'), apply: quoted(f.name) }));
    // The handler module's own variable names its form; it is no text, so never quoted.
    return site.quote ? forms : [{ label: FORM_VARIABLE, type: 'variable', detail: t('code.complete.thisForm'), boost: 99 }, ...forms];
  }
  return pageChoices(d, site).map((title) => ({ label: title, type: 'text', detail: t('code.complete.page'), apply: quoted(title) }));
}

/**
 * The runtime's functions for `Fun.` completion, from the runtime's own index data (the help
 * guide and `kelo help fun` read the same file; a test checks every name against Fun.py).
 * Members of the runtime's classes (`Timer.start`) are not module functions and stay out.
 */
export function runtimeFunctions(): RuntimeFn[] {
  return funReference()
    .filter((f) => !f.name.includes('.'))
    .map((f) => {
      const open = f.signature.indexOf('(');
      const params = open >= 0 ? f.signature.slice(open + 1, f.signature.lastIndexOf(')')) : '';
      return { name: f.name, params, info: f.text, widgetArg: f.widgetArg, values: f.values };
    });
}

/** Members of the runtime's classes (`Timer.start`); a property has no parameter list (null). */
export function runtimeMembers(): Array<{ name: string; params: string | null; info: string }> {
  return funReference()
    .filter((f) => f.name.includes('.'))
    .map((f) => {
      const open = f.signature.indexOf('(');
      const params = open >= 0 ? f.signature.slice(open + 1, f.signature.lastIndexOf(')')) : null;
      return { name: f.name, params, info: f.text };
    });
}

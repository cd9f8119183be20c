// The code view's additions to the editor component: the breakpoint gutter, the debugger's
// current line, full-width punctuation turned into ASCII while typing, and completions for the
// runtime's functions, widget and form names.
import { type Completion, type CompletionContext, type CompletionResult } from '@codemirror/autocomplete';
import { syntaxTree } from '@codemirror/language';
import { RangeSet, StateEffect, StateField, type Extension } from '@codemirror/state';
import { Decoration, EditorView, GutterMarker, gutter, type DecorationSet } from '@codemirror/view';
import { t } from '../../i18n';
import { PUNCTUATION } from './punctuation';
import { funReference } from '../../dialogs/fun_reference';

const RUNTIME_MODULE = 'Fun';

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

export interface CompletionData {
  /** Public functions of the runtime module: name, parameter list and what it does. */
  runtime: Array<{ name: string; params: string; info?: string }>;
  /** Widget names of the file's form first, then the others. */
  widgets: string[];
  forms: string[];
}

/** `Fun.` members, the module itself, widget and form names inside quotes. */
export function completionSource(data: () => CompletionData) {
  return (context: CompletionContext): CompletionResult | null => {
    const member = context.matchBefore(/\bFun\.\w*$/);
    if (member) {
      const options: Completion[] = data().runtime.map((f) => ({
        label: f.name,
        type: 'function',
        detail: `(${f.params})`,
        info: f.info,
        apply: `${f.name}(`,
      }));
      return { from: member.from + 4, options, validFor: /^\w*$/ };
    }
    const quoted = context.matchBefore(/["'][\w]*$/);
    if (quoted && inCallArguments(context)) {
      const d = data();
      const options: Completion[] = [
        ...d.widgets.map((w, i) => ({ label: w, type: 'variable', boost: d.widgets.length - i })),
        ...d.forms.map((f) => ({ label: f, type: 'class', detail: 'form' })),
      ];
      return { from: quoted.from + 1, options, validFor: /^\w*$/ };
    }
    const word = context.matchBefore(/\w+$/);
    if (word && word.text.length > 0 && RUNTIME_MODULE.startsWith(word.text)) {
      return { from: word.from, options: [{ label: RUNTIME_MODULE, type: 'namespace', detail: t('code.funModule') }] };
    }
    return null;
  };
}

function inCallArguments(context: CompletionContext): boolean {
  const line = context.state.doc.lineAt(context.pos);
  const before = line.text.slice(0, context.pos - line.from);
  return /\w\s*\([^()]*["'][\w]*$/.test(before);
}

/**
 * The runtime's functions for `Fun.` completion, from the runtime's own index data (the help
 * guide and `kelo help fun` read the same file; a test checks every name against Fun.py).
 * Members of the runtime's classes (`Timer.start`) are not module functions and stay out.
 */
export function runtimeFunctions(): Array<{ name: string; params: string; info: string }> {
  return funReference()
    .filter((f) => !f.name.includes('.'))
    .map((f) => {
      const open = f.signature.indexOf('(');
      const params = open >= 0 ? f.signature.slice(open + 1, f.signature.lastIndexOf(')')) : '';
      return { name: f.name, params, info: f.text };
    });
}

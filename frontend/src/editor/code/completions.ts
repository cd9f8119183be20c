// What the code view offers while typing, decided from the text before the cursor alone: the
// runtime call and argument the cursor stands in (widget, form and page names as values), and
// the members after a widget's, a runtime object's or a module's ".". The catalogues are data
// files bundled with the page (the runtime index, data/editor/completions.json): nothing here
// asks the host.
import catalogue from '../../../../data/editor/completions.json';

export interface RuntimeFn {
  name: string;
  /** The parameter list as the runtime index writes it: "name, text, uiName=None". */
  params: string;
  info?: string;
  /** Position of the widget-name parameter, when the function takes one. */
  widgetArg?: number;
  /** Parameters whose values are a known set: parameter name → value set id. */
  values?: Record<string, string>;
}

/** A call whose argument list the cursor is in. */
export interface CallSite {
  /** The called name as written: "Fun.set_text", "db.query". */
  callee: string;
  /** 0-based position of the argument among the positional ones. */
  argIndex: number;
  /** The keyword of the argument ("uiName" in `uiName="…"`), or null. */
  keyword: string | null;
  /** The quote the value is opened with, or null when no quote is open. */
  quote: string | null;
  /** What is typed of the value so far (inside the quote, or the bare word). */
  prefix: string;
  /** The other arguments given as text literals, by keyword (`uiName`) or, for positional
   *  ones, by "#" and their position ("#1"): the form or widget a call names. */
  literals: Record<string, string>;
  /** The text of the open string so far, '' outside a string. */
  stringText: string;
  /** True where a value starts: right after "(", "," or "=", or in a quote opened there. */
  atValue: boolean;
}

interface Frame {
  callee: string;
  argIndex: number;
  keyword: string | null;
  literals: Record<string, string>;
  lastString: string | null;
}

const IDENT_TAIL = /[A-Za-z_][\w.]*$/;

/**
 * The call the cursor is in, from the text before it (the current statement is enough; a few
 * lines more do no harm). Strings and comments are skipped so that brackets inside them do not
 * count; null when the cursor is in a comment or not inside any call's brackets.
 */
export function callAt(before: string): CallSite | null {
  const stack: Frame[] = [];
  let i = 0;
  let quote: string | null = null; // ' " ''' """
  let stringStart = 0;
  while (i < before.length) {
    const ch = before[i];
    if (quote) {
      if (ch === '\\') {
        i += 2;
        continue;
      }
      if (before.startsWith(quote, i)) {
        const top = stack[stack.length - 1];
        if (top) top.lastString = before.slice(stringStart, i);
        i += quote.length;
        quote = null;
        continue;
      }
      // A one-quote string ends at the line's end.
      if (ch === '\n' && quote.length === 1) quote = null;
      i++;
      continue;
    }
    if (ch === '#') {
      const end = before.indexOf('\n', i);
      if (end < 0) return null;
      i = end + 1;
      continue;
    }
    if (ch === '"' || ch === "'") {
      quote = before.startsWith(ch.repeat(3), i) ? ch.repeat(3) : ch;
      i += quote.length;
      stringStart = i;
      continue;
    }
    const top = stack[stack.length - 1];
    if (ch === '(' || ch === '[' || ch === '{') {
      const name = ch === '(' ? (IDENT_TAIL.exec(before.slice(Math.max(0, i - 80), i).trimEnd()) ?? [''])[0] : '';
      stack.push({ callee: name, argIndex: 0, keyword: null, literals: {}, lastString: null });
    } else if (ch === ')' || ch === ']' || ch === '}') {
      stack.pop();
    } else if (top && ch === ',') {
      keepLiteral(top);
      top.argIndex += top.keyword ? 0 : 1;
      top.keyword = null;
      top.lastString = null;
    } else if (top && ch === '=' && before[i + 1] !== '=' && !'=!<>'.includes(before[i - 1] ?? '')) {
      const word = /([A-Za-z_\u4e00-\u9fff][\w\u4e00-\u9fff]*)\s*$/.exec(before.slice(0, i));
      if (word) top.keyword = word[1];
    }
    i++;
  }
  const top = stack[stack.length - 1];
  if (!top || !top.callee) return null;
  const literals = { ...top.literals };
  const site = { callee: top.callee, argIndex: top.argIndex, keyword: top.keyword, literals };
  if (quote) {
    const typed = before.slice(stringStart);
    const lead = before.slice(0, stringStart - quote.length).trimEnd();
    const atValue = /[(,=]$/.test(lead);
    return { ...site, quote: atValue ? quote : null, prefix: atValue ? typed : '', stringText: typed, atValue };
  }
  const bare = /[\w\u4e00-\u9fff]*$/.exec(before)![0];
  const atValue = /[(,=]$/.test(before.slice(0, before.length - bare.length).trimEnd());
  return { ...site, quote: null, prefix: atValue ? bare : '', stringText: '', atValue };
}

// An argument given as a plain text literal: `uiName="Form2"` names the form to look in, a
// positional "Label1" the widget.
function keepLiteral(frame: Frame): void {
  if (frame.lastString === null) return;
  frame.literals[frame.keyword ?? `#${frame.argIndex}`] = frame.lastString;
}

/** The parameter names of a runtime signature's list, without defaults and stars. */
export function paramNames(params: string): string[] {
  return params
    .split(',')
    .map((p) => p.trim().split('=')[0].replace(/^\*+/, '').trim())
    .filter((p) => p !== '');
}

export type ArgKind = 'widget' | 'form' | 'page' | 'data' | null;

const FORM_PARAMS = new Set(['uiname', 'targetuiname', 'form_name', 'formname', 'form']);

/** What a runtime function expects at an argument: a widget's name, a form's, a page's title. */
export function argKind(fn: RuntimeFn, argIndex: number, keyword: string | null): ArgKind {
  const names = paramNames(fn.params);
  const index = keyword ? names.indexOf(keyword) : argIndex;
  const param = keyword ?? names[argIndex] ?? '';
  if (!param) return null;
  const lower = param.toLowerCase();
  if (FORM_PARAMS.has(lower)) return 'form';
  if (fn.name === 'select_page' && lower === 'title') return 'page';
  // The name of a widget's variable (the user-data functions), not of a widget.
  if (lower === 'dataname') return 'data';
  if (index >= 0 && index === fn.widgetArg) return 'widget';
  if (fn.name === 'embed_form' && lower === 'parent') return 'widget';
  if (lower === 'name' || lower.endsWith('name')) return 'widget';
  return null;
}

/** The value set id of the parameter at the cursor, when the runtime index gives it one. */
export function argValueSet(fn: RuntimeFn, argIndex: number, keyword: string | null): string | null {
  if (!fn.values) return null;
  const param = keyword ?? paramNames(fn.params)[argIndex];
  return (param && fn.values[param]) || null;
}

/** What the widget argument of a call names: its keyword literal or its positional one. */
export function namedWidget(fn: RuntimeFn, site: Pick<CallSite, 'literals'>): string | null {
  const names = paramNames(fn.params);
  if (fn.widgetArg === undefined) return null;
  return site.literals[names[fn.widgetArg]] ?? site.literals[`#${fn.widgetArg}`] ?? null;
}

/** The module name `import variables as v` binds in a file (only its head is read), or null. */
export function variablesAlias(head: string): string | null {
  const m = /^[ \t]*import[ \t]+variables(?:[ \t]+as[ \t]+([A-Za-z_]\w*))?[ \t]*(?:#.*)?$/m.exec(head);
  return m ? (m[1] ?? 'variables') : null;
}

interface Catalogue {
  widgets: Record<string, string>;
  argWidgetTypes: Record<string, string[]>;
  common: Member[];
  classes: Record<string, Member[]>;
  modules: Record<string, Member[]>;
}

export interface Member {
  name: string;
  /** null for an attribute (inserted without brackets). */
  params: string | null;
  zh: string;
  en: string;
}

const CATALOGUE = catalogue as Catalogue;

/** The widget types a runtime function accepts as its widget argument, or null for any. */
export function acceptedTypes(fn: string): string[] | null {
  const table = CATALOGUE.argWidgetTypes;
  if (table[fn]) return table[fn];
  for (const [pattern, types] of Object.entries(table)) {
    if (pattern.endsWith('*') && fn.startsWith(pattern.slice(0, -1))) return types;
  }
  return null;
}

/** What stands before the "." the cursor follows. */
export type MemberTarget = { widget: string } | { module: string };

/**
 * The thing whose members fit at the cursor: `Fun.get("X").`, a variable last assigned from
 * `Fun.get("X")` in the text above, or a module or type of the catalogue (`random.`, `str.`).
 * `above` gives the file's text before the cursor (read only after a ".", as it can be long).
 */
export function memberTarget(before: string, above: () => string): { target: MemberTarget; prefix: string } | null {
  const direct = /Fun\.get\(\s*(["'])([^"'\n]+)\1\s*\)\.(\w*)$/.exec(before);
  if (direct) return { target: { widget: direct[2] }, prefix: direct[3] };
  const dotted = /(?:^|[^\w.])([A-Za-z_]\w*)\.(\w*)$/.exec(before);
  if (!dotted) return null;
  const [, name, prefix] = dotted;
  if (name === 'Fun' || name === 'self') return null;
  // The last assignment of the name above the cursor decides what it holds.
  const assign = new RegExp(`^[ \\t]*${name}[ \\t]*=(?!=)[ \\t]*(.*)$`, 'gm');
  let last: string | null = null;
  const text = above();
  for (let m = assign.exec(text); m; m = assign.exec(text)) last = m[1];
  if (last !== null) {
    const widget = /^Fun\.get\(\s*(["'])([^"'\n]+)\1\s*\)\s*(#.*)?$/.exec(last.trim());
    return widget ? { target: { widget: widget[2] }, prefix } : null;
  }
  if (CATALOGUE.modules[name]) return { target: { module: name }, prefix };
  return null;
}

/** The members of a designer widget type: the created class's methods (common ones after its
 *  own), or a runtime object's members from the runtime index (`Timer.start` → start). */
export function widgetMembers(type: string, runtime: Array<{ name: string; params: string | null; info?: string }>): Member[] {
  const cls = CATALOGUE.widgets[type];
  if (!cls) return [];
  if (cls.startsWith('Fun.')) {
    const owner = `${cls.slice(4)}.`;
    return runtime
      .filter((f) => f.name.startsWith(owner))
      .map((f) => ({ name: f.name.slice(owner.length), params: f.params, zh: f.info ?? '', en: f.info ?? '' }));
  }
  return [...(CATALOGUE.classes[cls] ?? []), ...CATALOGUE.common];
}

export function moduleMembers(name: string): Member[] {
  return CATALOGUE.modules[name] ?? [];
}

/** In the SQL text of `db.query("…` (or `Fun.get("DB").execute("…`): the database widget or the
 *  variable holding it, and the SQL typed so far; null elsewhere. Only a call on one line. */
export function sqlCallAt(before: string): { widget: string | null; variable: string | null; sql: string } | null {
  const m = /(?:Fun\.get\(\s*(["'])([^"'\n]+)\1\s*\)|\b([A-Za-z_]\w*))\.(?:query|query_dict|execute|executemany)\(\s*[rRuU]?(["'])([^"'\n]*)$/.exec(before);
  if (!m) return null;
  return { widget: m[2] ?? null, variable: m[3] ?? null, sql: m[5] };
}

/** The table a column at the end of `sql` belongs to (the last one named after from, into,
 *  update or join) and the column's typed part; null while the table's own name is typed. */
export function sqlTable(sql: string): { table: string; prefix: string } | null {
  const re = /\b(?:from|into|update|join)\s+[`"[]?([A-Za-z_\u4e00-\u9fff][\w\u4e00-\u9fff]*)[`"\]]?/gi;
  let last: RegExpExecArray | null = null;
  for (let m = re.exec(sql); m; m = re.exec(sql)) last = m;
  if (!last) return null;
  const prefix = /[\w\u4e00-\u9fff]*$/.exec(sql)![0];
  if (last.index + last[0].length >= sql.length) return null;
  return { table: last[1], prefix };
}

export const COLUMN_CACHE_MS = 10_000;

/** Column names per (database widget, table), read at most once in 10 seconds; a failed read
 *  is remembered as no columns for as long. */
export class ColumnCache {
  private entries = new Map<string, { at: number; columns: Promise<string[]> }>();

  constructor(
    private readonly read: (widget: string, table: string) => Promise<string[]>,
    private readonly now: () => number = () => Date.now(),
  ) {}

  columns(widget: string, table: string): Promise<string[]> {
    const key = `${widget}\u0000${table}`;
    const hit = this.entries.get(key);
    if (hit && this.now() - hit.at < COLUMN_CACHE_MS) return hit.columns;
    const columns = this.read(widget, table).catch(() => [] as string[]);
    this.entries.set(key, { at: this.now(), columns });
    return columns;
  }
}

// Where Python blocks start and end, read line by line: the functions of a file for the
// navigator, the function around the cursor, and where a snippet goes. A line inside a
// triple-quoted string or inside open brackets continues the statement above it and never ends
// a block; comment and blank lines do not end one either.

export interface PyFunction {
  name: string;
  /** 1-based line of the `def` (or `class`). */
  line: number;
  /** 1-based first line of the block, its decorators included. */
  start: number;
  /** 1-based last line of code of the block (trailing comments and blank lines left out). */
  end: number;
  indent: number;
  kind: 'def' | 'class';
}

interface LineInfo {
  indent: number;
  /** The line begins a statement: not blank, not a comment, not inside a string or brackets. */
  code: boolean;
  comment: boolean;
}

const DEF = /^(\s*)(?:async\s+)?(def|class)\s+([A-Za-z_\u00c0-\uffff][\w\u00c0-\uffff]*)/;

function leading(line: string): number {
  let n = 0;
  while (n < line.length && (line[n] === ' ' || line[n] === '\t')) n += line[n] === '\t' ? 8 - (n % 8) : 1;
  return n;
}

/** Per line: whether it starts a statement, given the strings and brackets left open above it. */
export function scanLines(text: string): LineInfo[] {
  const lines = text.split('\n');
  const out: LineInfo[] = [];
  let quote = ''; // an open triple-quoted string
  let depth = 0; // open brackets
  for (const line of lines) {
    const trimmed = line.trim();
    const continued = quote !== '' || depth > 0;
    out.push({
      indent: leading(line),
      code: !continued && trimmed !== '' && !trimmed.startsWith('#'),
      comment: !continued && trimmed.startsWith('#'),
    });
    for (let i = 0; i < line.length; i++) {
      const c = line[i];
      if (quote) {
        if (c === '\\') i++;
        else if (line.startsWith(quote, i)) {
          i += quote.length - 1;
          quote = '';
        }
        continue;
      }
      if (c === '#') break;
      if (c === '"' || c === "'") {
        if (line.startsWith(c.repeat(3), i)) {
          quote = c.repeat(3);
          i += 2;
          continue;
        }
        // A one-line string: skip to its end on this line.
        let j = i + 1;
        while (j < line.length && line[j] !== c) j += line[j] === '\\' ? 2 : 1;
        i = j;
        continue;
      }
      if (c === '(' || c === '[' || c === '{') depth++;
      else if ((c === ')' || c === ']' || c === '}') && depth > 0) depth--;
    }
  }
  return out;
}

/** The `def` and `class` blocks of a file in their order. */
export function pythonBlocks(text: string): PyFunction[] {
  const info = scanLines(text);
  const lines = text.split('\n');
  const out: PyFunction[] = [];
  for (let i = 0; i < lines.length; i++) {
    if (!info[i].code) continue;
    const m = DEF.exec(lines[i]);
    if (!m) continue;
    const indent = info[i].indent;
    let start = i;
    while (start > 0 && info[start - 1].code && info[start - 1].indent === indent && lines[start - 1].trim().startsWith('@')) start--;
    let end = i;
    for (let j = i + 1; j < lines.length; j++) {
      if (!info[j].code && !(lines[j].trim() !== '' && !info[j].comment)) continue;
      if (info[j].code && info[j].indent <= indent) break;
      end = j;
    }
    out.push({ name: m[3], line: i + 1, start: start + 1, end: end + 1, indent, kind: m[2] as 'def' | 'class' });
  }
  return out;
}

/** The outermost function around a 1-based line (methods count on their own, not their class). */
export function enclosingFunction(text: string, line: number): PyFunction | null {
  let found: PyFunction | null = null;
  for (const b of pythonBlocks(text)) {
    if (line < b.start || line > b.end) continue;
    if (b.kind === 'class') {
      found = null;
      continue;
    }
    if (!found) found = b;
  }
  return found;
}

export interface Insertion {
  from: number;
  to: number;
  insert: string;
  /** Where the cursor goes afterwards, an offset in the new text. */
  cursor: number;
}

const BLOCK_START = /^(def|class|import|from|async\s+def)\b|^@/;

function indentUnder(lines: string[], info: LineInfo[], at: number, unit: string): string {
  const own = /^[ \t]*/.exec(lines[at])![0];
  // Below a line that opens a block (a def, an if), the snippet belongs to that block.
  if (info[at].code && lines[at].replace(/#.*$/, '').trimEnd().endsWith(':')) return own + unit;
  if (lines[at].trim() !== '' || own !== '') return own;
  for (let j = at - 1; j >= 0; j--) {
    if (!info[j].code) continue;
    const base = /^[ \t]*/.exec(lines[j])![0];
    return lines[j].replace(/#.*$/, '').trimEnd().endsWith(':') ? base + unit : base;
  }
  return '';
}

function reindent(snippet: string[], indent: string): string[] {
  const common = Math.min(...snippet.filter((l) => l.trim() !== '').map(leading));
  return snippet.map((l) => (l.trim() === '' ? '' : indent + l.slice(Math.min(common, /^[ \t]*/.exec(l)![0].length))));
}

/** Where and how a snippet goes into `text` with the cursor on 1-based `line`. A definition or an
 *  import typed inside a function goes after that whole function (decorators, comments and blank
 *  lines inside it included), at the function's own indentation; anything else goes below the
 *  cursor line (on it when it is blank) with the cursor line's indentation, one level deeper
 *  below a line ending in ":". Null for a blank snippet. */
export function snippetInsertion(text: string, line: number, snippet: string, indentWidth = 4): Insertion | null {
  const body = snippet.replace(/\s+$/, '');
  if (body.trim() === '') return null;
  const lines = text.split('\n');
  const info = scanLines(text);
  const at = Math.min(Math.max(line, 1), lines.length) - 1;
  const offsetOf = (n: number) => lines.slice(0, n).reduce((sum, l) => sum + l.length + 1, 0);
  const snippetLines = body.split('\n');
  const first = snippetLines.find((l) => l.trim() !== '' && !l.trim().startsWith('#')) ?? '';
  const fn = BLOCK_START.test(first.trim()) ? enclosingFunction(text, at + 1) : null;
  if (fn) {
    const indent = ' '.repeat(fn.indent);
    const block = reindent(snippetLines, indent).join('\n');
    // The first statement after the function, with the comment lines right above it that
    // belong to it.
    let next = -1;
    for (let j = fn.end; j < lines.length; j++) {
      if (info[j].code) {
        next = j;
        break;
      }
    }
    if (next < 0) {
      const from = offsetOf(fn.end - 1) + lines[fn.end - 1].length;
      const insert = `\n\n${block}\n`;
      const to = text.length;
      const tail = text.slice(from, to);
      if (tail.trim() !== '') {
        // Only comments follow: they stay below the new block.
        const ins = `\n\n${block}`;
        return { from, to: from, insert: ins, cursor: from + ins.length };
      }
      return { from, to, insert, cursor: from + insert.length - 1 };
    }
    while (next - 1 >= fn.end && info[next - 1].comment && info[next - 1].indent <= fn.indent) next--;
    const from = offsetOf(next);
    const insert = `${block}\n\n`;
    return { from, to: from, insert, cursor: from + block.length };
  }
  // On a def line the body starts after its docstring: a call put above it would turn the
  // docstring into a stray string.
  if (info[at].code && DEF.test(lines[at])) {
    const next = info.findIndex((l, j) => j > at && l.code);
    const opener = next > 0 ? lines[next].trim().slice(0, 3) : '';
    if (opener === '"""' || opener === "'''") {
      let close = next;
      if (lines[next].trim().slice(3).indexOf(opener) < 0) {
        while (close + 1 < lines.length && !lines[close + 1].includes(opener)) close++;
        close++;
      }
      if (close < lines.length) {
        const own = /^[ \t]*/.exec(lines[next])![0];
        const block = reindent(snippetLines, own).join('\n');
        const from = offsetOf(close) + lines[close].length;
        return { from, to: from, insert: `\n${block}`, cursor: from + block.length + 1 };
      }
    }
  }
  const indent = indentUnder(lines, info, at, ' '.repeat(indentWidth));
  const block = reindent(snippetLines, indent).join('\n');
  if (lines[at].trim() === '') {
    const from = offsetOf(at);
    const to = from + lines[at].length;
    return { from, to, insert: block, cursor: from + block.length };
  }
  const from = offsetOf(at) + lines[at].length;
  const insert = `\n${block}`;
  return { from, to: from, insert, cursor: from + insert.length };
}

/** Applies an insertion to a text (for tests and for files that are not open). */
export function applyInsertion(text: string, ins: Insertion): string {
  return text.slice(0, ins.from) + ins.insert + text.slice(ins.to);
}

// How the files panel writes a name in a narrow box, the way file managers do: lines break after
// separators (`_`, `-`, path separators, spaces), before the extension's dot and the other dots,
// at a change from lower to upper case or between letters and digits, and between CJK characters
// (the browser's own rule); never inside a word while a sensible place is left. A name too long
// for the box keeps its start and its end (the extension) around an ellipsis; the entry's tooltip
// carries the whole name.

/** A break opportunity that draws nothing. */
const BREAK = '\u200b';

const WIDE = /[\u1100-\u115f\u2e80-\ua4cf\uac00-\ud7a3\uf900-\ufaff\ufe30-\ufe4f\uff00-\uff60\uffe0-\uffe6]/u;

/** Columns a character takes: CJK and full-width characters two, others one. */
function columns(ch: string): number {
  return WIDE.test(ch) || (ch.codePointAt(0) ?? 0) >= 0x20000 ? 2 : 1;
}

/** The name's width in columns. */
export function nameColumns(name: string): number {
  let n = 0;
  for (const ch of name) n += columns(ch);
  return n;
}

/** The name with invisible break opportunities at the places a reader expects lines to break. */
export function withBreaks(name: string): string {
  const chars = [...name];
  let out = '';
  for (let i = 0; i < chars.length; i++) {
    const ch = chars[i];
    const next = chars[i + 1];
    // Before a dot (the extension wraps as a whole), never at the very start (".gitignore").
    if (ch === '.' && i > 0 && chars[i - 1] !== '.' && !out.endsWith(BREAK)) out += BREAK;
    out += ch;
    if (next === undefined) break;
    if (/[_\-/\\+,;)\]}]/.test(ch)) out += BREAK;
    else if (/\p{Ll}/u.test(ch) && /\p{Lu}/u.test(next)) out += BREAK;
    else if (/\p{L}/u.test(ch) && !WIDE.test(ch) && /\d/.test(next)) out += BREAK;
    else if (/\d/.test(ch) && /\p{L}/u.test(next) && !WIDE.test(next)) out += BREAK;
  }
  return out;
}

/**
 * The name shortened to at most `max` columns: its start, "…", and its end with the whole
 * extension. Names that fit are answered unchanged.
 */
export function shortened(name: string, max: number): string {
  if (nameColumns(name) <= max) return name;
  const chars = [...name];
  const dot = name.lastIndexOf('.');
  const ext = dot > 0 && name.length - dot <= 10 ? [...name.slice(dot)] : [];
  // The end keeps the extension and a few characters before it; the start gets the rest.
  const room = max - 1;
  let tailCols = Math.min(Math.max(nameColumns(ext.join('')) + 4, Math.floor(room / 3)), Math.floor(room / 2));
  const tail: string[] = [];
  for (let i = chars.length - 1; i >= 0 && tailCols - columns(chars[i]) >= 0; i--) {
    tail.unshift(chars[i]);
    tailCols -= columns(chars[i]);
  }
  let headCols = room - nameColumns(tail.join(''));
  const head: string[] = [];
  for (const ch of chars) {
    if (headCols - columns(ch) < 0) break;
    head.push(ch);
    headCols -= columns(ch);
  }
  return `${head.join('')}…${tail.join('')}`;
}

/** The name as a grid entry shows it: shortened to `max` columns, with its break opportunities. */
export function gridName(name: string, max: number): string {
  return withBreaks(shortened(name, max));
}

// Full-width punctuation typed through a Chinese input method: the table (shared data), a small
// Python tokenizer that finds such characters in code (not in strings or comments), and the fix.
import table from '../../../../data/editor/punctuation.json';

export const PUNCTUATION: Readonly<Record<string, string>> = table;

export interface PunctHit {
  line: number; // 1-based
  col: number; // 0-based, in UTF-16 units
  ch: string;
  ascii: string;
}

/** Every table character in code state. States: code; comment to the line end; strings opened by
 *  ', ", ''' or """ with backslash escapes, a one-quote string also ending at the line end. A
 *  full-width quote is a hit that also opens a one-line string, closed by a quote of its kind of
 *  either width: what stands between a pair of them becomes string text once they are fixed. */
export function scanPunctuation(text: string): PunctHit[] {
  const hits: PunctHit[] = [];
  let quote = ''; // '' in code, else the string's opening quote (ASCII)
  let wide = false; // the string was opened by a full-width quote
  let line = 1;
  let lineStart = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '\n') {
      if (quote.length === 1) quote = '';
      line++;
      lineStart = i + 1;
      continue;
    }
    if (quote) {
      if (c === '\\') {
        if (text[i + 1] !== '\n') i++;
        continue;
      }
      if (wide && PUNCTUATION[c] === quote) {
        hits.push({ line, col: i - lineStart, ch: c, ascii: quote });
        quote = '';
      } else if (text.startsWith(quote, i)) {
        i += quote.length - 1;
        quote = '';
      }
      continue;
    }
    if (c === '#') {
      const end = text.indexOf('\n', i);
      i = (end < 0 ? text.length : end) - 1;
      continue;
    }
    if (c === '"' || c === "'") {
      quote = text.startsWith(c.repeat(3), i) ? c.repeat(3) : c;
      wide = false;
      i += quote.length - 1;
      continue;
    }
    const ascii = PUNCTUATION[c];
    if (ascii === undefined) continue;
    hits.push({ line, col: i - lineStart, ch: c, ascii });
    if (ascii === '"' || ascii === "'") {
      quote = ascii;
      wide = true;
    }
  }
  return hits;
}

/** The text with every hit replaced, scanned again (up to four rounds) in case a replacement
 *  changed what is a string. */
export function fixPunctuation(text: string): string {
  let out = text;
  for (let round = 0; round < 4; round++) {
    const hits = scanPunctuation(out);
    if (hits.length === 0) break;
    const lines = out.split('\n');
    for (const h of [...hits].reverse()) {
      const l = lines[h.line - 1];
      lines[h.line - 1] = l.slice(0, h.col) + h.ascii + l.slice(h.col + h.ch.length);
    }
    out = lines.join('\n');
  }
  return out;
}

/** Indent width of a file: the most frequent step between indentation levels of up to 40
 *  indented lines among the first 300 (a tie goes to a multiple of 4); 4 when that is a multiple
 *  of 4, 2 when even, else 4; 4 without indented lines. Steps, not raw widths, so that a file
 *  nested with 2 spaces is not taken for 4 because its deeper lines sit at 4. */
export function detectIndent(text: string): number {
  const counts = new Map<number, number>();
  let seen = 0;
  let previous = 0;
  for (const line of text.split('\n').slice(0, 300)) {
    if (line.trim() === '') continue;
    const width = line.length - line.replace(/^ +/, '').length;
    if (width > previous && seen < 40) {
      const step = width - previous;
      counts.set(step, (counts.get(step) ?? 0) + 1);
      seen++;
    }
    previous = width;
  }
  let best = 0;
  let bestCount = 0;
  for (const [step, n] of counts) {
    if (n > bestCount || (n === bestCount && step % 4 === 0 && best % 4 !== 0)) {
      best = step;
      bestCount = n;
    }
  }
  if (best === 0) return 4;
  if (best % 4 === 0) return 4;
  return best % 2 === 0 ? 2 : 4;
}

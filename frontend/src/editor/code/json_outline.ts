// The node tree of a JSON file for the side panel: every key and array item with the line its
// text starts on, read with positions (JSON.parse keeps none).

export interface JsonNode {
  label: string;
  /** "{…}", "[n]" or the value's text cut to 40 characters. */
  preview: string;
  line: number;
  children: JsonNode[];
}

export type JsonOutline = { nodes: JsonNode[]; error?: undefined; line?: undefined } | { nodes?: undefined; error: string; line: number };

class Reader {
  i = 0;
  constructor(readonly text: string) {}
  lineAt(pos: number): number {
    let n = 1;
    for (let k = 0; k < pos && k < this.text.length; k++) if (this.text.charCodeAt(k) === 10) n++;
    return n;
  }
  space(): void {
    while (/\s/.test(this.text[this.i] ?? '')) this.i++;
  }
  fail(what: string): never {
    throw new SyntaxError(what);
  }
  string(): string {
    const start = this.i;
    this.i++;
    while (this.i < this.text.length && this.text[this.i] !== '"') this.i += this.text[this.i] === '\\' ? 2 : 1;
    if (this.i >= this.text.length) this.fail('unterminated string');
    this.i++;
    return JSON.parse(this.text.slice(start, this.i)) as string;
  }
  value(label: string): JsonNode {
    this.space();
    const line = this.lineAt(this.i);
    const c = this.text[this.i];
    if (c === '{') {
      this.i++;
      const children: JsonNode[] = [];
      this.space();
      if (this.text[this.i] === '}') this.i++;
      else
        for (;;) {
          this.space();
          if (this.text[this.i] !== '"') this.fail('expected a key');
          const key = this.string();
          this.space();
          if (this.text[this.i] !== ':') this.fail('expected ":"');
          this.i++;
          children.push(this.value(key));
          this.space();
          const sep = this.text[this.i++];
          if (sep === '}') break;
          if (sep !== ',') this.fail('expected "," or "}"');
        }
      return { label, preview: '{…}', line, children };
    }
    if (c === '[') {
      this.i++;
      const children: JsonNode[] = [];
      this.space();
      if (this.text[this.i] === ']') this.i++;
      else
        for (;;) {
          children.push(this.value(`[${children.length}]`));
          this.space();
          const sep = this.text[this.i++];
          if (sep === ']') break;
          if (sep !== ',') this.fail('expected "," or "]"');
        }
      return { label, preview: `[${children.length}]`, line, children };
    }
    const start = this.i;
    if (c === '"') this.string();
    else {
      const m = /^(-?\d+(\.\d+)?([eE][+-]?\d+)?|true|false|null)/.exec(this.text.slice(this.i));
      if (!m) this.fail('unexpected character');
      this.i += m[0].length;
    }
    const raw = this.text.slice(start, this.i);
    return { label, preview: raw.length > 40 ? raw.slice(0, 40) + '…' : raw, line, children: [] };
  }
}

/** The top-level value's children as nodes, or the first error with its line. */
export function jsonOutline(text: string): JsonOutline {
  const r = new Reader(text.replace(/^\uFEFF/, ' '));
  try {
    const root = r.value('');
    r.space();
    if (r.i < r.text.length) r.fail('text after the end');
    return { nodes: root.children.length ? root.children : [root] };
  } catch (err) {
    return { error: (err as Error).message, line: r.lineAt(r.i) };
  }
}

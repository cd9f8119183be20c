// The texts of files edited in the code view and not saved yet. The editor hands over a reader of
// its document rather than the text: joining a long file into one string on every key would cost
// more than the key itself, and the text is only needed when something reads it (a save, a run).

type Text = string | (() => string);

export class CodeTexts implements Iterable<[string, string]> {
  private readonly texts = new Map<string, Text>();

  get size(): number {
    return this.texts.size;
  }

  /** The file's text, read from the editor now when it was handed over as a reader. */
  get(rel: string): string | undefined {
    const text = this.texts.get(rel);
    if (typeof text !== 'function') return text;
    const read = text();
    this.texts.set(rel, read);
    return read;
  }

  set(rel: string, text: Text): this {
    this.texts.set(rel, text);
    return this;
  }

  has(rel: string): boolean {
    return this.texts.has(rel);
  }

  delete(rel: string): boolean {
    return this.texts.delete(rel);
  }

  clear(): void {
    this.texts.clear();
  }

  keys(): IterableIterator<string> {
    return this.texts.keys();
  }

  *[Symbol.iterator](): IterableIterator<[string, string]> {
    for (const rel of [...this.texts.keys()]) yield [rel, this.get(rel)!];
  }
}

// Edits handed over as readers of the editor's document: the faults caught are a reader run on
// every key (the cost it exists to avoid), a save seeing an older text than the last edit, and a
// text read twice from a reader that would give something else by then.
import { describe, expect, it } from 'vitest';
import { CodeTexts } from './code_texts';

describe('CodeTexts', () => {
  it('reads a handed-over document only when the text is wanted, and only once', () => {
    const texts = new CodeTexts();
    let reads = 0;
    let doc = '';
    for (const ch of 'abc') {
      doc += ch;
      const at = doc;
      texts.set('A_cmd.py', () => (reads++, at));
    }
    expect(reads).toBe(0);
    expect(texts.has('A_cmd.py')).toBe(true);
    texts.set('B.txt', 'plain');
    expect([...texts]).toEqual([
      ['A_cmd.py', 'abc'],
      ['B.txt', 'plain'],
    ]);
    expect(texts.get('A_cmd.py')).toBe('abc');
    expect(reads).toBe(1);
    expect([...texts.keys()]).toEqual(['A_cmd.py', 'B.txt']);
    texts.delete('B.txt');
    expect(texts.size).toBe(1);
  });
});

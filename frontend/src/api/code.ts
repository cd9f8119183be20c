// The code view's Python text rules, which live in the core: the page asks on an action (opening a
// file, a pause in typing, Ctrl on a name, a snippet, a run), never per keystroke. Offsets and
// columns count UTF-16 units, as the editor does.
import { invokeCmd } from './transport';

export interface IndentStyle {
  width: number;
  tabs: boolean;
  /** One level as text: a tab or `width` spaces. */
  unit: string;
}

/** A def or class block: 1-based lines of its def, its first decorator and its last line. */
export interface PyBlock {
  name: string;
  kind: 'def' | 'class';
  line: number;
  start: number;
  end: number;
  indent: number;
}

export interface Insertion {
  from: number;
  to: number;
  insert: string;
  /** Where the cursor goes afterwards, an offset in the new text. */
  cursor: number;
}

export interface SourceFile {
  rel: string;
  content: string;
  readonly: boolean;
}

export interface Definition {
  file: string;
  line: number;
  def: string;
  /** The docstring or the comment lines under the def, three at most. */
  doc: string[];
}

/** Runtime names (reached as `Fun.name`) and the project's own functions, by name. */
export interface DefinitionIndex {
  runtime: Record<string, Definition>;
  project: Record<string, Definition>;
}

export interface PunctHit {
  line: number;
  col: number;
  ch: string;
  ascii: string;
}

export interface PunctFile {
  rel: string;
  hits: PunctHit[];
  /** The text with the hits replaced, when asked for. */
  fixed?: string;
}

export function codeIndent(text: string): Promise<IndentStyle> {
  return invokeCmd<IndentStyle>('code_indent', { text });
}

export function codeBlocks(text: string): Promise<PyBlock[]> {
  return invokeCmd<PyBlock[]>('code_blocks', { text });
}

/** Where a snippet goes with the cursor on 1-based `line`; null for a blank snippet. */
export function codeInsert(text: string, line: number, snippet: string, unit: string): Promise<Insertion | null> {
  return invokeCmd<Insertion | null>('code_insert', { text, line, snippet, unit });
}

export function codeDefinitions(files: SourceFile[]): Promise<DefinitionIndex> {
  return invokeCmd<DefinitionIndex>('code_definitions', { files });
}

/** The files with full-width punctuation in code, with the fixed texts when `fix` is set. */
export function codePunctuation(files: Array<{ rel: string; content: string }>, fix = false): Promise<PunctFile[]> {
  return invokeCmd<PunctFile[]>('code_punctuation', { files, fix });
}

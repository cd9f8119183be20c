// The editor's project store in the host: creating a project, running named store operations
// and reading the store's state. The host is the only writer; the page redraws from what these
// calls and the "store:change" events answer.
import { invokeCmd, listen } from './transport';

/** One form of the document as stored (widgets flat, with parentId). */
export interface FormDoc {
  id: string;
  name: string;
  title?: string;
  width: number;
  height: number;
  bgColor?: string;
  widgets: WidgetDoc[];
  [key: string]: unknown;
}

export interface WidgetDoc {
  id: string;
  type: string;
  name: string;
  x: number;
  y: number;
  w: number;
  h: number;
  parentId: string | null;
  props: Record<string, unknown>;
  events: Record<string, string>;
  [key: string]: unknown;
}

export interface EditorMemo {
  view: 'design' | 'code';
  file?: string;
  line?: number;
  col?: number;
  lesson?: { left: number; top: number };
}

/** The store's state as the host sends it: `forms` holds the forms named (all when complete). */
export interface StoreState {
  dir: string;
  revision: number;
  dirty: boolean;
  canUndo: boolean;
  canRedo: boolean;
  activeFormId: string;
  selection: string | null;
  multi: string[];
  memo: EditorMemo | null;
  meta: Record<string, unknown>;
  formOrder: string[];
  forms: Record<string, FormDoc>;
  complete: boolean;
}

export interface StoreChange {
  revision: number;
  /** Forms that may have changed; null: every form. */
  forms: string[] | null;
}

/** What changed on disk behind the editor. */
export interface DiskReport {
  folderGone: boolean;
  /** Project-relative files another writer changed (the project file first). */
  changed: string[];
}

export interface GeneratedFile {
  rel: string;
  readonly: boolean;
  content: string;
  /** One indentation level of `content` as the core detects it (a tab or spaces). */
  indent?: string;
}

/** Creates "<parent>/<name>" from a template and makes it the editor's project. */
export function createProject(name: string, parent: string, template: string, lang: 'zh' | 'en'): Promise<StoreState> {
  return invokeCmd<StoreState>('project_create', { name, parent, template, runtime: 'tk', lang });
}

/** Runs one store operation; answers its value and the state with the forms it touched. */
export function storeOp<T = unknown>(
  op: string,
  args: Record<string, unknown> = {},
  lang?: 'zh' | 'en',
): Promise<{ value: T; state: StoreState }> {
  return invokeCmd('store_op', lang ? { op, args, lang } : { op, args });
}

/** The store's state with the named forms, or every form. */
export function storeState(forms?: string[]): Promise<StoreState> {
  return invokeCmd<StoreState>('store_state', forms ? { forms } : {});
}

export function onStoreChange(handler: (change: StoreChange) => void): () => void {
  return listen('store:change', (p) => handler(p as StoreChange));
}

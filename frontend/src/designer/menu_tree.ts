// The menu editors' view of a tree (a form menu, or the MenuList's two levels): rows in display order with their paths, the accelerator
// list, and the message for a refusal code from the host's menu rules.
import { t } from '../i18n';

export interface MenuItem {
  id: string;
  text?: string;
  kind?: 'item' | 'check' | 'sep';
  shortcut?: string;
  children?: MenuItem[];
}

interface Node {
  children?: unknown[];
}

export interface Row<T extends Node = MenuItem> {
  item: T;
  path: number[];
  depth: number;
}

export function rows<T extends Node>(items: T[], depth = 0, base: number[] = []): Array<Row<T>> {
  const out: Array<Row<T>> = [];
  items.forEach((item, i) => {
    const path = [...base, i];
    out.push({ item, path, depth });
    if (Array.isArray(item.children) && depth < 16) out.push(...rows(item.children as T[], depth + 1, path));
  });
  return out;
}

export function itemAt<T extends Node>(items: T[], path: number[]): T | undefined {
  let list = items;
  let item: T | undefined;
  for (const i of path) {
    item = list[i];
    if (!item) return undefined;
    list = (item.children ?? []) as T[];
  }
  return item;
}

/** None, Ctrl+A … Ctrl+Z, F1 … F12, Del, Ins, Esc. */
export const ACCELERATORS: readonly string[] = [
  '',
  ...Array.from({ length: 26 }, (_, i) => `Ctrl+${String.fromCharCode(65 + i)}`),
  ...Array.from({ length: 12 }, (_, i) => `F${i + 1}`),
  'Del',
  'Ins',
  'Esc',
];

/** The row text: "——" for a separator, "☑ " before a check item, the id for an empty text. */
export function rowText(item: MenuItem): string {
  if (item.kind === 'sep') return '——';
  const text = item.text || item.id;
  return item.kind === 'check' ? `☑ ${text}` : text;
}

/** The message for a refusal code ("SHORTCUT_TAKEN:<key>" carries the key). */
export function refusal(code: string): string {
  const [name, arg] = code.split(/:(.*)/s);
  const key = `menu.err.${name}`;
  const text = t(key, arg ?? '');
  return text === key ? code : text;
}

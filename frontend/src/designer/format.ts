// The format bar's rules, apart from the bar: which of its controls a type has, and the font
// size field's limits.
import { typeDef } from './catalog';

export const FONT_SIZES = [8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 48, 56, 64, 72] as const;
export const FONT_MIN = 6;
export const FONT_MAX = 200;

/** The properties the bar edits, in its order. */
export const FORMAT_KEYS = [
  'fontFamily', 'fontSize', 'fontBold', 'fontItalic', 'fontUnderline', 'align', 'fg', 'bg', 'image', 'visible', 'enabled',
] as const;
export type FormatKey = (typeof FORMAT_KEYS)[number];

/** The bar's controls the type has a property for (the others are disabled). */
export function formatKeys(type: string): Set<FormatKey> {
  const have = new Set((typeDef(type)?.props ?? []).map((p) => p.key));
  return new Set(FORMAT_KEYS.filter((k) => have.has(k)));
}

/**
 * A typed or stepped font size: whole, inside 6–200. Text that is no number gives null (the
 * field then shows the size it had).
 */
export function fontSizeValue(text: string | number, step = 0): number | null {
  const n = typeof text === 'number' ? text : Number(String(text).trim());
  if (String(text).trim() === '' || !Number.isFinite(n)) return null;
  return Math.min(FONT_MAX, Math.max(FONT_MIN, Math.round(n) + step));
}

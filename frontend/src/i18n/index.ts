// Interface texts from the shared dictionary (data/i18n), Chinese first. A key missing in
// English falls back to Chinese, then to the key itself.
import zh from '../../../data/i18n/zh.json';
import en from '../../../data/i18n/en.json';

export type Lang = 'zh' | 'en';

const dictionaries: Record<Lang, Record<string, string>> = { zh, en };
let current: Lang = 'zh';

export function setLang(lang: string): void {
  current = lang === 'en' ? 'en' : 'zh';
}

export function getLang(): Lang {
  return current;
}

/** Replaces "{0}", "{1}" … with the arguments; unmatched placeholders stay. */
export function format(pattern: string, args: readonly unknown[]): string {
  return pattern.replace(/\{(\d{1,3})\}/g, (whole, index: string) => {
    const i = Number(index);
    return i < args.length ? String(args[i]) : whole;
  });
}

export function t(key: string, ...args: unknown[]): string {
  const text = dictionaries[current][key] ?? dictionaries.zh[key] ?? key;
  return format(text, args);
}

/** A fixed Chinese text the host sent, in the page's language: the key under `prefix` whose
 *  Chinese text it is; the text itself when none is. */
export function fromHostText(prefix: string, text: string): string {
  for (const [key, zhText] of Object.entries(dictionaries.zh)) {
    if (key.startsWith(prefix) && zhText === text) return t(key);
  }
  return text;
}

/** A Chinese/English pair picked by the current language. */
export function pick(zhText: string, enText: string): string {
  return current === 'en' ? enText : zhText;
}

// The runtime's functions for the help guide, from the runtime's own index data (the same data
// `kelo help fun` and the code checks read).
import index from '../../../data/runtime/fun_index.json';
import { getLang } from '../i18n';

export interface FunEntry {
  name: string;
  signature: string;
  group: string;
  text: string;
  example?: string;
  /** Position of the widget-name parameter, when the function takes one. */
  widgetArg?: number;
  /** Parameters whose values are a known set: parameter name → the set's id in `funValueSet`. */
  values?: Record<string, string>;
}

/** A set of values a runtime parameter takes ("normal"/"bold", cursor names, True/False). */
export interface FunValueSet {
  label: string;
  /** False for Python words (True, False), which go in without quotes. */
  quoted: boolean;
  values: string[];
}

interface RawFun {
  name: string;
  sig: string;
  group: string;
  zh: string;
  en: string;
  example?: string;
  widgetArg?: number;
  values?: Record<string, string>;
}

interface RawValueSet {
  zh: string;
  en: string;
  quoted?: boolean;
  values: string[];
}

interface RawGroup {
  id: string;
  zh: string;
  en: string;
}

export function funGroups(): Array<{ id: string; label: string }> {
  const lang = getLang();
  return (index.groups as RawGroup[]).map((g) => ({ id: g.id, label: lang === 'en' ? g.en : g.zh }));
}

export function funReference(): FunEntry[] {
  const lang = getLang();
  return (index.functions as RawFun[]).map((f) => ({
    name: f.name,
    signature: `Fun.${f.sig}`,
    group: f.group,
    text: lang === 'en' ? f.en : f.zh,
    example: f.example,
    widgetArg: f.widgetArg,
    values: f.values,
  }));
}

export function funValueSet(id: string): FunValueSet | null {
  const raw = (index.valueSets as Record<string, RawValueSet>)[id];
  if (!raw) return null;
  return { label: getLang() === 'en' ? raw.en : raw.zh, quoted: raw.quoted !== false, values: raw.values };
}

// The widget catalog as the toolbox and the panels read it: the built catalog file, the same
// one the host embeds.
import built from '../../../data/catalog/widgets.built.json';
import { getLang } from '../i18n';

export interface Label {
  zh: string;
  en: string;
}

export interface PropOption {
  v: string | number;
  zh: string;
  en: string;
}

export interface PropDef {
  key: string;
  label: Label;
  kind: 'text' | 'area' | 'num' | 'bool' | 'color' | 'select' | 'button';
  group: string;
  def?: unknown;
  min?: number;
  max?: number;
  options?: PropOption[];
  hint?: Label;
  transparent?: boolean;
  when?: { key: string; in: unknown[] };
}

export interface EventDef {
  key: string;
  label: Label;
  bind: string;
}

export interface WidgetType {
  type: string;
  label: Label;
  icon: string;
  cat: string;
  w: number;
  h: number;
  container: boolean;
  nonVisual: boolean;
  hidden: boolean;
  fitText?: boolean;
  tag?: Label | string;
  tagFrom?: { key: string; suffix?: string; fallback?: string };
  props: PropDef[];
  events: EventDef[];
  helpTip?: Record<string, { title: string; about?: string[]; usage?: string[] }>;
}

export interface ToolboxTab {
  key: string;
  label: Label;
  headings?: boolean;
  sections: Array<{ cat: string; label: Label; types: string[] }>;
}

interface Built {
  types: WidgetType[];
  toolbox: ToolboxTab[];
  groups: Array<{ key: string; label: Label }>;
}

const data = built as unknown as Built;
const byType = new Map(data.types.map((t) => [t.type, t]));

export function typeDef(type: string): WidgetType | undefined {
  return byType.get(type);
}

export function toolboxTabs(): readonly ToolboxTab[] {
  return data.toolbox;
}

export function propGroups(): ReadonlyArray<{ key: string; label: Label }> {
  return data.groups;
}

/** A catalog label in the interface language. */
export function label(l: Label | string | undefined): string {
  if (!l) return '';
  if (typeof l === 'string') return l;
  return getLang() === 'en' ? l.en || l.zh : l.zh;
}

/** The widget's properties over the type's defaults. */
export function effectiveProps(w: { type: string; props?: Record<string, unknown> }): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const p of typeDef(w.type)?.props ?? []) if (p.def !== undefined) out[p.key] = p.def;
  return { ...out, ...(w.props ?? {}) };
}

/** True when the property's `when` condition holds on the effective properties. */
export function propShown(p: PropDef, effective: Record<string, unknown>): boolean {
  if (!p.when) return true;
  return p.when.in.some((v) => v === effective[p.when!.key]);
}

export function isContainer(type: string): boolean {
  return byType.get(type)?.container === true;
}

export function isNonVisual(type: string): boolean {
  return byType.get(type)?.nonVisual === true;
}

// The project templates as the launcher shows them, from the shared template data.
import data from '../../../data/templates/templates.json';

export interface TemplateInfo {
  id: string;
  name: { zh: string; en: string };
  desc: { zh: string; en: string };
  icon: string;
  runtime: string;
  keywords: string[];
  reason: string;
  forms: Array<{ name?: string; width?: number; height?: number; bgColor?: string; widgets?: unknown[] }>;
}

type Raw = { visible: string[]; hidden: string[]; templates: Record<string, Omit<TemplateInfo, 'id'>> };
const raw = data as unknown as Raw;

function info(id: string): TemplateInfo {
  const t = raw.templates[id];
  return { id, ...t, keywords: t.keywords ?? [], reason: t.reason ?? '', forms: t.forms ?? [] };
}

/** The visible templates in launcher order. */
export const VISIBLE_TEMPLATES: TemplateInfo[] = raw.visible.filter((id) => raw.templates[id]).map(info);
/** Templates kept for lessons and other callers (not shown as cards). */
export const HIDDEN_TEMPLATES: TemplateInfo[] = raw.hidden.filter((id) => raw.templates[id]).map(info);

/** The visible template of that id, then the hidden one; an unknown id gives "blank". */
export function findTemplate(id: string): TemplateInfo {
  return (
    VISIBLE_TEMPLATES.find((t) => t.id === id) ??
    HIDDEN_TEMPLATES.find((t) => t.id === id) ??
    VISIBLE_TEMPLATES.find((t) => t.id === 'blank')!
  );
}

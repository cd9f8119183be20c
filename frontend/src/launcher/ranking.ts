// Ranking templates by a need the user describes: keyword hits score 3 (keywords of three or
// more characters) or 2, a template name or description contained in the text scores 1; the
// four best come first, the rest keep their order.
import type { TemplateInfo } from './templates';

export interface Ranked {
  template: TemplateInfo;
  /** The reason shown on a ranked card, or empty. */
  reason: string;
}

export const RANK_DELAY_MS = 220;
const TOP = 4;

function scoreOf(t: TemplateInfo, text: string): { score: number; hits: string[] } {
  let score = 0;
  const hits: string[] = [];
  for (const word of t.keywords) {
    if (text.includes(word.toLowerCase())) {
      score += [...word].length >= 3 ? 3 : 2;
      hits.push(word);
    }
  }
  for (const phrase of [t.name.zh, t.name.en, t.desc.zh, t.desc.en]) {
    if (phrase && text.includes(phrase.toLowerCase())) score += 1;
  }
  return { score, hits };
}

export function rankTemplates(templates: TemplateInfo[], need: string): Ranked[] {
  const text = need.trim().toLowerCase();
  if (text === '') return templates.map((template) => ({ template, reason: '' }));
  const scored = templates.map((template, index) => ({ template, index, ...scoreOf(template, text) }));
  const best = scored
    .filter((s) => s.score > 0)
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .slice(0, TOP);
  const chosen = new Set(best.map((b) => b.template.id));
  const reasonOf = (s: (typeof scored)[number]) =>
    s.hits.length > 0 ? `${s.template.reason}（命中「${s.hits.slice(0, 2).join('、')}」）` : s.template.reason;
  return [
    ...best.map((s) => ({ template: s.template, reason: reasonOf(s) })),
    ...scored.filter((s) => !chosen.has(s.template.id)).map((s) => ({ template: s.template, reason: '' })),
  ];
}

/** The first 18 characters of a reason, as a card shows it. */
export function shortReason(reason: string): string {
  const chars = [...reason];
  return chars.length > 18 ? chars.slice(0, 18).join('') + '…' : reason;
}

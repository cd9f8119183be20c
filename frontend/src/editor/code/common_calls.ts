// The common calls of a widget type for the side panel ("{n}" stands for the widget's name).
import table from '../../../../data/editor/common_calls.json';

export interface CommonCall {
  zh: string;
  en: string;
  code: string;
}

const calls = table as Record<string, CommonCall[]>;

export function commonCalls(type: string, name: string): Array<CommonCall & { line: string }> {
  return (calls[type] ?? calls['*']).map((c) => ({ ...c, line: c.code.split('{n}').join(name) }));
}

import { describe, expect, it } from 'vitest';
import { setLang } from '../i18n';
import { funGroups, funReference } from './fun_reference';

// The help guide reads the runtime's own index: an entry without a text in either language, or
// in a group the guide cannot show, would be a blank row.
describe('Fun reference', () => {
  it('has a text in both languages and a known group for every function', () => {
    for (const lang of ['zh', 'en']) {
      setLang(lang);
      const groups = new Set(funGroups().map((g) => g.id));
      const entries = funReference();
      expect(entries.length).toBeGreaterThan(100);
      for (const f of entries) {
        expect(f.text.trim(), f.name).not.toBe('');
        expect(groups.has(f.group), `${f.name} in ${f.group}`).toBe(true);
        expect(f.signature.startsWith(`Fun.${f.name}`), f.signature).toBe(true);
      }
    }
    setLang('zh');
  });
});

describe('Fun completions', () => {
  // Completion offers module functions only, with their parameters taken from the signature.
  it('lists module functions with parameters and a description', async () => {
    const { runtimeFunctions } = await import('../editor/code/cm_extensions');
    const list = runtimeFunctions();
    expect(list.some((f) => f.name.includes('.'))).toBe(false);
    const setText = list.find((f) => f.name === 'set_text');
    expect(setText?.params).toContain('name');
    expect(setText?.info).not.toBe('');
    for (const name of ['append_text', 'get_progress', 'start_timer', 'stop_timer']) {
      expect(list.map((f) => f.name)).toContain(name);
    }
  });
});

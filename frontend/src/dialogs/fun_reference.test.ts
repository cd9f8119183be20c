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

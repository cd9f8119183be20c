import { describe, expect, it } from 'vitest';
import { format, setLang, t } from './index';
import zh from '../../../data/i18n/zh.json';
import en from '../../../data/i18n/en.json';

describe('texts', () => {
  it('falls back from English to Chinese, then to the key', () => {
    setLang('en');
    expect(t('launcher.subtitle')).toBe('Visual Python IDE · Drag to design · Bind events · Run instantly');
    expect(t('app.productName')).toBe('Kelo'); // only in the Chinese dictionary
    expect(t('no.such.key')).toBe('no.such.key');
    setLang('zh');
    expect(t('app.footer', '2.0.11')).toBe('Kelo 2.0.11 · Python 可视化开发');
  });

  it.each([
    ['{0} of {1}', ['a', 'b'], 'a of b'],
    ['{1}{0}{1}', ['x', 'y'], 'yxy'],
    ['{0} {2}', ['only'], 'only {2}'],
    ['{x} {}', ['a'], '{x} {}'],
  ])('formats %s', (pattern, args, expected) => {
    expect(format(pattern, args)).toBe(expected);
  });

  it('has no English key that Chinese lacks', () => {
    expect(Object.keys(en).filter((k) => !(k in zh))).toEqual([]);
  });
});

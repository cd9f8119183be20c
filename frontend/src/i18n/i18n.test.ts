import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { format, fromHostText, setLang, t } from './index';
import zh from '../../../data/i18n/zh.json';
import en from '../../../data/i18n/en.json';

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.tsx?$/.test(name) && !name.endsWith('.test.ts') ? [path] : [];
  });
}

describe('texts', () => {
  it('speaks the current language and falls back to the key', () => {
    setLang('en');
    expect(t('launcher.subtitle')).toBe('Visual Python IDE · Drag to design · Bind events · Run instantly');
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

  it('puts a fixed host text into the page language by its Chinese text', () => {
    setLang('en');
    expect(fromHostText('publish.reason.', '本机配置文件')).toBe("this computer's settings file");
    expect(fromHostText('publish.reason.', '含有密钥字段')).toBe('holds a key field');
    // Texts the dictionary does not hold, or holds under another prefix, pass unchanged.
    expect(fromHostText('publish.reason.', '磁盘已满')).toBe('磁盘已满');
    expect(fromHostText('publish.reason.', zh['publish.title'])).toBe(zh['publish.title']);
    setLang('zh');
    expect(fromHostText('publish.reason.', '本机配置文件')).toBe('本机配置文件');
  });

  it('has every key in both languages', () => {
    expect(Object.keys(en).filter((k) => !(k in zh))).toEqual([]);
    expect(Object.keys(zh).filter((k) => !(k in en))).toEqual([]);
  });

  // A text written with a literal key that neither dictionary has would show the bare key.
  it('knows every literal key the screens ask for', () => {
    const root = join(__dirname, '..');
    const used = new Set<string>();
    for (const file of sources(root)) {
      const text = readFileSync(file, 'utf8');
      for (const m of text.matchAll(/\bt\('([a-zA-Z][\w.]*)'/g)) used.add(m[1]);
      for (const m of text.matchAll(/\blabel: '([a-zA-Z][\w.]*)'/g)) used.add(m[1]);
    }
    expect([...used].filter((k) => !(k in zh) || !(k in en))).toEqual([]);
  });
});

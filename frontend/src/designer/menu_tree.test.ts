import { describe, expect, it } from 'vitest';
import { setLang } from '../i18n';
import { validHandlerName } from './handlers';
import { ACCELERATORS, refusal, rowText, rows } from './menu_tree';
import { numberValue } from './prop_editors';

describe('menu editor view', () => {
  it('lists rows depth first with their paths', () => {
    const tree = [{ id: 'menu1', text: '文件', children: [{ id: 'sep1', kind: 'sep' as const }, { id: 'chk1', text: '自动', kind: 'check' as const }] }, { id: 'menu2', text: '' }];
    expect(rows(tree).map((r) => [rowText(r.item), r.path.join('.'), r.depth])).toEqual([
      ['文件', '0', 0], ['——', '0.0', 1], ['☑ 自动', '0.1', 1], ['menu2', '1', 0],
    ]);
  });

  it('offers 42 accelerators, none first', () => {
    expect(ACCELERATORS).toHaveLength(42);
    expect(ACCELERATORS[0]).toBe('');
    expect(ACCELERATORS.slice(-3)).toEqual(['Del', 'Ins', 'Esc']);
  });

  it('turns refusal codes into messages, keeping the key', () => {
    setLang('zh');
    expect(refusal('SHORTCUT_TAKEN:Ctrl+O')).toBe('加速键 Ctrl+O 已经被别的菜单项占用了');
    setLang('en');
    expect(refusal('DUPLICATE')).toBe('Duplicate name in this level');
    expect(refusal('something else')).toBe('something else');
  });
});

describe('panel input rules', () => {
  it.each([
    ['Button1_click', true], ['_x', true], ['点击', false], ['1abc', false], ['a b', false], ['class', false], ['', false], ['x;import os', false],
  ])('handler name %s valid: %s', (name, ok) => expect(validHandlerName(name)).toBe(ok));

  it.each([
    ['0', { min: 1 }, 1], // a Timer interval is at least 1 ms
    ['abc', {}, 0],
    ['500', { min: 6, max: 72 }, 72],
    ['12.5', {}, 12.5],
  ])('number %s with %o gives %s', (text, def, want) => expect(numberValue(text, def)).toBe(want));
});

// The Notebook pages text: what the generator reads back must be what the dialog showed, and
// rows left empty must not become empty tabs.
import { describe, expect, it } from 'vitest';
import { isDark } from './form_look';
import { menuListCount, pagesText, readPages } from './prop_actions';
import { newRowName } from './vars_dialog';

describe('notebook pages', () => {
  it.each([
    ['', []],
    ['not json', []],
    ['{"title":"x"}', []],
    ['[{"title":"A","form":"Form2"},null,{"title":3}]', [{ title: 'A', form: 'Form2' }, { title: '', form: '' }]],
  ])('reads %j', (text, pages) => {
    expect(readPages(text)).toEqual(pages);
  });

  it('drops rows with neither title nor form and round-trips the rest', () => {
    const pages = [{ title: 'A', form: '' }, { title: '  ', form: '' }, { title: '', form: 'Form3' }];
    const text = pagesText(pages);
    expect(readPages(text)).toEqual([{ title: 'A', form: '' }, { title: '', form: 'Form3' }]);
  });
});

describe('skin runs', () => {
  it.each([['#1e1e2e', true], ['#f5f6f8', false], ['#000000', true], ['bad', false]])('%s dark: %s', (hex, dark) => {
    expect(isDark(hex)).toBe(dark);
  });
});

// The MenuList button shows the number of top-level items the host will read: the JSON list when
// there is one, else the older lines that are not children.
describe('menu list count', () => {
  it.each([
    ['[{"text":"A","children":[{"text":"a"}]},{"text":"B"}]', 'X', 2],
    ['[]', 'A\n  a\n- b\n·c\nB|b.png\n\n|x', 2],
    ['{oops', 'A', 1],
    ['', '', 0],
    [undefined, undefined, 0],
  ])('%j / %j → %i', (menu, items, n) => {
    expect(menuListCount(menu, items)).toBe(n);
  });
});

describe('new variable row', () => {
  it('takes the lowest number free among the data names and the rows', () => {
    const row = (name: string) => ({ name, type: 'int', value: '0', comment: '', mapToText: false });
    expect(newRowName([], [])).toBe('value1');
    expect(newRowName(['value1', 'value3'], [row('value2')])).toBe('value4');
    expect(newRowName(['value2'], [row(' value1 ')])).toBe('value3');
  });
});

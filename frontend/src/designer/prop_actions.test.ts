// The Notebook pages text: what the generator reads back must be what the dialog showed, and
// rows left empty must not become empty tabs.
import { describe, expect, it } from 'vitest';
import { isDark } from './form_look';
import { pagesText, readPages } from './prop_actions';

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

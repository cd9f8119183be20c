import { describe, expect, it } from 'vitest';
import { projectIconSvg, iconHue } from './icon';
import { defaultLocation, isPlaceholderName, nextProjectName, parentDir } from './naming';
import { rankTemplates, shortReason } from './ranking';
import { findTemplate, VISIBLE_TEMPLATES } from './templates';

describe('template ranking', () => {
  it('puts the calculator first for 计算器, with the reason naming the first two hits', () => {
    const ranked = rankTemplates(VISIBLE_TEMPLATES, '我想做一个计算器');
    expect(ranked[0].template.id).toBe('calc');
    expect(ranked[0].reason).toBe('属于计算 / 换算类小工具（命中「计算器、计算」）');
    expect(ranked.map((r) => r.template.id).sort()).toEqual(VISIBLE_TEMPLATES.map((t) => t.id).sort());
  });

  it.each([
    ['', ['console', 'blank', 'login']],
    ['   ', ['console', 'blank', 'login']],
    ['login with a password', ['login', 'console', 'blank']],
    ['AI 聊天 助手', ['agent', 'console', 'blank']],
  ])('ranks %j', (need, firstThree) => {
    expect(rankTemplates(VISIBLE_TEMPLATES, need).slice(0, 3).map((r) => r.template.id)).toEqual(firstThree);
  });

  it('keeps at most four ranked templates ahead, ties in registry order', () => {
    const ranked = rankTemplates(VISIBLE_TEMPLATES, 'console blank login calc sdi mdi');
    expect(ranked.filter((r) => r.reason !== '')).toHaveLength(4);
    expect(ranked.slice(0, 4).map((r) => r.template.id)).toEqual(['console', 'blank', 'login', 'calc']);
  });

  it('cuts a card reason to 18 characters', () => {
    expect(shortReason('一二三四五六七八九十一二三四五六七八九十')).toBe('一二三四五六七八九十一二三四五六七八…');
    expect(shortReason('short')).toBe('short');
  });

  it('gives blank for an unknown id and finds hidden templates', () => {
    expect(findTemplate('nope').id).toBe('blank');
    expect(findTemplate('agentMini').id).toBe('agentMini');
  });
});

describe('project naming and location', () => {
  it.each([
    [['Project1', 'Project3', 'other'], 'Project4'],
    [['project12', 'PROJECT2'], 'Project13'],
    [[], 'Project1'],
    [['Project', 'Projectx1'], 'Project1'],
  ])('suggests after %j', (entries, expected) => {
    expect(nextProjectName(entries)).toBe(expected);
  });

  it.each([
    ['', true],
    ['Project7', true],
    ['project7', true],
    ['Shop', false],
    ['Project7b', false],
  ])('treats %j as placeholder: %s', (name, expected) => {
    expect(isPlaceholderName(name)).toBe(expected);
  });

  it.each([
    ['/home/me/work/App', '/home/me/work'],
    ['/home', ''],
    ['C:\\Users', ''],
    ['C:\\Users\\me', 'C:\\Users'],
  ])('parent of %s is %j', (path, parent) => {
    expect(parentDir(path)).toBe(parent);
  });

  it('moves the default location out of recent project folders', () => {
    const recent = [{ name: 'A', path: '/w/projects/A' }];
    expect(defaultLocation('/w/projects/A', recent)).toBe('/w/projects');
    expect(defaultLocation('', recent)).toBe('/w/projects');
    expect(defaultLocation('/elsewhere', recent)).toBe('/elsewhere');
    expect(defaultLocation('', [])).toBe('');
  });
});

describe('automatic icon', () => {
  it('takes the hue from the name and the letter from the title, escaped', () => {
    expect(iconHue('ab')).toBe((97 + 98) % 360);
    const svg = projectIconSvg('ab', '<script>');
    expect(svg).toContain('&lt;');
    expect(svg).not.toContain('<script>');
    expect(svg).toContain(`hsl(${(97 + 98) % 360}, 72%, 58%)`);
    expect(svg).toContain(`hsl(${((97 + 98) % 360 + 40) % 360}, 68%, 46%)`);
    expect(svg).toContain('rx="26"');
    expect(projectIconSvg('', '')).toContain('>K</text>');
    expect(projectIconSvg('x', 'hello')).toContain('>H</text>');
  });
});

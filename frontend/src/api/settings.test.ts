import { describe, expect, it } from 'vitest';
import { defaultSettings, normalizeSettings } from './settings';

describe('normalizeSettings', () => {
  it('fills the media members and passes other keys through', () => {
    const s = normalizeSettings({ ...defaultSettings(), aiDockSide: 'right', ai: { model: 'm' } as never });
    expect(s.aiDockSide).toBe('right');
    expect(s.ai?.model).toBe('m');
    expect(s.ai?.apiKey).toBe('');
    expect(s.ai?.profiles).toEqual([]);
    expect(s.art).toEqual({ provider: '', apiKey: '', baseUrl: '', model: '', videoModel: '' });
  });

  it.each([
    ['doubao', 'https://ark.example/api', { provider: 'doubao', apiKey: 'k', baseUrl: 'https://ark.example/api', model: 'v1' }],
    ['other', 'https://x.example', { provider: 'custom', apiKey: 'k', baseUrl: '', model: 'v1' }],
  ])('derives video from an art provider %s', (provider, baseUrl, video) => {
    const s = normalizeSettings({
      ...defaultSettings(),
      art: { provider, apiKey: 'k', baseUrl, model: 'img', videoModel: 'v1' },
    });
    expect(s.video).toEqual(video);
  });

  it('keeps a stored video configuration over the derived one', () => {
    const video = { provider: 'p', apiKey: 'a', baseUrl: 'b', model: 'm' };
    const s = normalizeSettings({ ...defaultSettings(), video, art: { videoModel: 'v1' } as never }, 'v2');
    expect(s.video).toEqual(video);
  });
});

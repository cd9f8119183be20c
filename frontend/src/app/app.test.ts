import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultSettings, type Settings } from '../api/settings';
import { App, PERSIST_DELAY_MS } from './app';

describe('App.persist', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('saves once, the last state, 250 ms after the last change', async () => {
    const saved: Settings[] = [];
    const app = new App(defaultSettings(), async (s) => {
      saved.push(s);
    });
    app.persist({ ...app.settings, language: 'en' });
    vi.advanceTimersByTime(PERSIST_DELAY_MS - 10);
    app.persist({ ...app.settings, theme: 'dark' });
    vi.advanceTimersByTime(PERSIST_DELAY_MS - 10);
    expect(saved).toHaveLength(0);
    expect(app.settings.language).toBe('en'); // current at once, saved later
    vi.advanceTimersByTime(20);
    expect(saved).toHaveLength(1);
    expect(saved[0]).toMatchObject({ language: 'en', theme: 'dark' });
  });
});

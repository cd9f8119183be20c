// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { clearDiag, diagEntries, ENTRY_LIMIT, exportDiag, installDiagLog, LOG_KEY, LOG_LIMIT, record, STORE_DELAY_MS } from './diag_log';

describe('diagnostics log', () => {
  beforeEach(() => {
    installDiagLog();
    clearDiag();
  });

  it('keeps the last 200 entries, cut and masked, and stores them 400 ms after the last one', () => {
    vi.useFakeTimers();
    for (let i = 0; i < LOG_LIMIT + 1; i++) record('warn', [`entry ${i}`]);
    record('error', ['x'.repeat(3000), 'apiKey=sk-0123456789abcdef']);
    const list = diagEntries();
    expect(list).toHaveLength(LOG_LIMIT);
    expect(list[0].text).toBe('entry 2');
    expect(list[LOG_LIMIT - 1].text).toHaveLength(ENTRY_LIMIT);
    record('error', ['token apiKey: "sk-0123456789abcdef"']);
    expect(diagEntries().at(-1)!.text).not.toContain('0123456789');
    expect(localStorage.getItem(LOG_KEY)).toBeNull();
    vi.advanceTimersByTime(STORE_DELAY_MS);
    expect(JSON.parse(localStorage.getItem(LOG_KEY)!)).toHaveLength(LOG_LIMIT);
    vi.useRealTimers();
  });

  it('exports the entries under a time-stamped name without the page token', () => {
    record('error', ['boom']);
    const { name, text } = exportDiag({ pythonPath: '/usr/bin/python3', language: 'en' }, new Date('2026-12-13T10:20:30.456Z'));
    expect(name).toBe('kelo-diag-2026-12-13T10-20-30-456Z.json');
    const data = JSON.parse(text);
    expect(data).toMatchObject({ app: 'Kelo 2.0', pythonPath: '/usr/bin/python3', language: 'en', theme: 'light' });
    expect(data.logs.at(-1).text).toBe('boom');
    expect(data.href).not.toContain('token');
  });
});

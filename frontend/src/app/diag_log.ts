// The diagnostics log: the last 200 errors, warnings and unhandled failures of the page, each
// cut to 2048 characters with secrets masked, kept under "kelo.crashlog.v1" 400 ms after the
// last entry, exportable as JSON. Installed before the boot so that boot failures are caught.
import { maskSecrets } from './mask';

export const LOG_KEY = 'kelo.crashlog.v1';
export const LOG_LIMIT = 200;
export const ENTRY_LIMIT = 2048;
export const STORE_DELAY_MS = 400;

export interface DiagEntry {
  t: number;
  level: 'error' | 'warn';
  text: string;
}

let entries: DiagEntry[] = [];
let timer: ReturnType<typeof setTimeout> | null = null;
let installed = false;

function describe(value: unknown): string {
  if (value instanceof Error) return `${value.name}: ${value.message}${value.stack ? '\n' + value.stack : ''}`;
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value);
  } catch {
    return String(value);
  }
}

export function record(level: DiagEntry['level'], parts: unknown[]): void {
  if (!installed) return;
  const text = maskSecrets(parts.map(describe).join(' ')).slice(0, ENTRY_LIMIT);
  entries = [...entries, { t: Date.now(), level, text }].slice(-LOG_LIMIT);
  if (timer !== null) clearTimeout(timer);
  timer = setTimeout(() => {
    timer = null;
    try {
      localStorage.setItem(LOG_KEY, JSON.stringify(entries));
    } catch {
      /* storage may be full or off */
    }
  }, STORE_DELAY_MS);
}

export function diagEntries(): DiagEntry[] {
  return entries;
}

export function clearDiag(): void {
  entries = [];
  try {
    localStorage.removeItem(LOG_KEY);
  } catch {
    /* ignore */
  }
}

/** "kelo-diag-<time>.json": the entries with the page and settings they were recorded under. */
export function exportDiag(
  settings: { pythonPath?: string; language?: string; theme?: string },
  now = new Date(),
): { name: string; text: string } {
  const stamp = now.toISOString().replace(/[:.]/g, '-');
  const record = {
    app: 'Kelo 2.0',
    exportedAt: now.toISOString(),
    ua: navigator.userAgent,
    href: location.href.replace(/#.*$/, ''),
    pythonPath: settings.pythonPath ?? '',
    language: settings.language ?? 'zh',
    theme: settings.theme ?? 'light',
    logs: entries,
  };
  return { name: `kelo-diag-${stamp}.json`, text: JSON.stringify(record, null, 2) };
}

export function installDiagLog(): void {
  if (installed) return;
  installed = true;
  try {
    const stored = JSON.parse(localStorage.getItem(LOG_KEY) ?? '[]') as DiagEntry[];
    if (Array.isArray(stored)) entries = stored.slice(-LOG_LIMIT);
  } catch {
    entries = [];
  }
  const origError = console.error.bind(console);
  const origWarn = console.warn.bind(console);
  console.error = (...args: unknown[]) => {
    record('error', args);
    origError(...args);
  };
  console.warn = (...args: unknown[]) => {
    record('warn', args);
    origWarn(...args);
  };
  window.addEventListener('error', (e) => {
    const place = e.filename ? ` @ ${e.filename}:${e.lineno}:${e.colno}` : '';
    record('error', [`${e.message}${place}`, ...(e.error ? [e.error] : [])]);
  });
  window.addEventListener('unhandledrejection', (e) => record('error', ['UnhandledPromiseRejection:', e.reason]));
}

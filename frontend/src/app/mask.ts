// Masks secrets in a text: values of secret-bearing keys (JSON `"apiKey": "…"`, `api_key=…`,
// `password: …`), bearer tokens and "sk-" style keys keep their first 8 characters and lose the
// rest. The key list is shared data.
import data from '../../../data/secrets/keys.json';

const KEEP = data.keep;
const keyAlternation = data.keys.map((k) => k.replace(/[-_]/g, '[-_]?')).join('|');

function cut(value: string): string {
  return value.length <= KEEP ? value : value.slice(0, KEEP) + '***';
}

// "key": "value" (JSON, quotes kept)
const JSON_PAIR = new RegExp(`("(?:${keyAlternation})"\\s*:\\s*")([^"\\\\]*(?:\\\\.[^"\\\\]*)*)(")`, 'gi');
// key=value or key: value (not quoted)
const PLAIN_PAIR = new RegExp(`\\b((?:${keyAlternation})\\s*[=:]\\s*)(?!")([^\\s,;&"'}]+)`, 'gi');
const BEARER = /(\bBearer\s+)([A-Za-z0-9._~+/=-]+)/gi;
const SK_KEY = /\b(sk-[A-Za-z0-9_-]{8,})/g;

export function maskSecrets(text: string): string {
  return text
    .replace(JSON_PAIR, (_m, a: string, v: string, b: string) => a + cut(v) + b)
    .replace(PLAIN_PAIR, (_m, a: string, v: string) => a + cut(v))
    .replace(BEARER, (_m, a: string, v: string) => a + cut(v))
    .replace(SK_KEY, (_m, v: string) => cut(v));
}

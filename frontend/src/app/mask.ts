// Masks secrets in a text: vendor-style API keys ("sk-…"), and the values after SessionToken,
// apiKey / api_key, access token and password (JSON `"apiKey": "…"` included), and bearer
// tokens. Each match keeps its first 8 characters followed by "***".
const KEEP = 8;
const VENDOR_KEY = /\b[a-z]{2,4}-[a-z0-9_-]{6,}/gi;
const NAMED = /\b(?:session[_-]?token|api[_-]?key|access[_-]?token|password|passwd|secret)["']?\s*[=:]?\s*["']?[a-z0-9._+/-]{6,}/gi;
const BEARER = /\bbearer\s+[a-z0-9._~+/=-]{6,}/gi;

function cut(match: string): string {
  return match.slice(0, KEEP) + '***';
}

export function maskSecrets(text: string): string {
  return text.replace(NAMED, cut).replace(BEARER, cut).replace(VENDOR_KEY, (m) => (m.endsWith('***') ? m : cut(m)));
}

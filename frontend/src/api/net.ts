// The HTTP bridge: requests leave from the host, never from the web view. A status of 400 or
// more is an answer; only failures to get one (time-out "TIMEOUT", connection, reading) throw.
import { inHost, invokeCmd } from './transport';

export interface HttpReply {
  status: number;
  text: string;
  /** Address of the final response after redirects. */
  url: string;
}

export interface HttpBytesReply {
  status: number;
  base64: string;
  url: string;
}

/** What the last JSON POST sent; the Authorization value is reduced to its length. */
export interface PostTrace {
  url: string;
  method: string;
  contentType: string | null;
  bodyBytes: number;
  auth: string;
  headerNames: string[];
  status: number;
  at: number;
  replyExcerpt: string | null;
}

type HeaderMap = Record<string, string>;

/** Form fields in name order, encoded as the host encodes them. */
export function encodeForm(form: Record<string, string>): string {
  const params = new URLSearchParams();
  for (const name of Object.keys(form).sort(byBytes)) params.append(name, form[name]);
  return params.toString();
}

// The host orders header and form names by their UTF-8 bytes.
function byBytes(a: string, b: string): number {
  const x = new TextEncoder().encode(a);
  const y = new TextEncoder().encode(b);
  for (let i = 0; i < Math.min(x.length, y.length); i++) if (x[i] !== y[i]) return x[i] - y[i];
  return x.length - y.length;
}

async function browserPost(url: string, body: string, contentType: string, timeoutMs: number, headers?: HeaderMap): Promise<HttpReply> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const res = await fetch(url, {
      method: 'POST',
      headers: { 'Content-Type': contentType, ...(headers ?? {}) },
      body,
      signal: controller.signal,
    });
    return { status: res.status, text: await res.text(), url };
  } catch (err) {
    if (controller.signal.aborted) throw new Error('TIMEOUT');
    throw err;
  } finally {
    clearTimeout(timer);
  }
}

export async function httpPostForm(url: string, form: Record<string, string>, timeoutMs = 10000, headers?: HeaderMap): Promise<HttpReply> {
  if (!inHost()) return browserPost(url, encodeForm(form), 'application/x-www-form-urlencoded', timeoutMs, headers);
  return invokeCmd<HttpReply>('http_post_form', { url, form, timeout_ms: timeoutMs, headers: headers ?? null });
}

export async function httpPostJson(url: string, body: unknown, timeoutMs = 10000, headers?: HeaderMap): Promise<HttpReply> {
  if (!inHost()) return browserPost(url, JSON.stringify(body), 'application/json', timeoutMs, headers);
  return invokeCmd<HttpReply>('http_post_json', { url, body, timeout_ms: timeoutMs, headers: headers ?? null });
}

/** GET with the body as UTF-8 text (the base of the AI transport's GETs). */
export function httpGetText(url: string, timeoutMs?: number, headers?: HeaderMap): Promise<HttpReply> {
  return invokeCmd<HttpReply>('http_get_text', { url, timeout_ms: timeoutMs ?? null, headers: headers ?? null });
}

/** GET with the body as Base64 (the base of the media transport). */
export function httpGetBytes(url: string, timeoutMs?: number, headers?: HeaderMap): Promise<HttpBytesReply> {
  return invokeCmd<HttpBytesReply>('http_get_bytes', { url, timeout_ms: timeoutMs ?? null, headers: headers ?? null });
}

/** The trace of the last JSON POST, or null (before the first, outside the host, on failure). */
export async function aiLastPostTrace(): Promise<PostTrace | null> {
  try {
    return (await invokeCmd<PostTrace | null>('ai_last_post_trace')) ?? null;
  } catch {
    return null;
  }
}

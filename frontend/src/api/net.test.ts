import { afterEach, describe, expect, it, vi } from 'vitest';
import { aiLastPostTrace, encodeForm, httpPostForm, httpPostJson } from './net';
import { installTransport, type Transport } from './transport';

describe('HTTP wrappers', () => {
  afterEach(() => {
    installTransport(null);
    vi.unstubAllGlobals();
  });

  it('encodes a form in name order as the host does', () => {
    expect(encodeForm({ b: 'x y', a: '1&2', c: '中=é+*-._~' })).toBe('a=1%262&b=x+y&c=%E4%B8%AD%3D%C3%A9%2B*-._%7E');
    // Byte order, not locale order: upper case sorts before lower case.
    expect(encodeForm({ b: '1', B: '2', a: '3' })).toBe('B=2&a=3&b=1');
  });

  it('passes timeout and headers (null when absent) to the host', async () => {
    const calls: [string, Record<string, unknown>][] = [];
    const host: Transport = {
      kind: 'serve',
      post: async (cmd, args) => {
        calls.push([cmd, args]);
        return { status: 200, text: '', url: 'u' };
      },
      watch: () => {},
    };
    installTransport(host);
    await httpPostJson('http://x/', { a: 1 });
    await httpPostForm('http://x/', { a: '1' }, 500, { Authorization: 'k' });
    expect(calls).toEqual([
      ['http_post_json', { url: 'http://x/', body: { a: 1 }, timeout_ms: 10000, headers: null }],
      ['http_post_form', { url: 'http://x/', form: { a: '1' }, timeout_ms: 500, headers: { Authorization: 'k' } }],
    ]);
  });

  it('falls back to fetch outside the host, answering the address as given', async () => {
    const fetchMock = vi.fn(async () => new Response('nope', { status: 404 }));
    vi.stubGlobal('fetch', fetchMock);
    installTransport(null);
    const reply = await httpPostForm('http://svc.example/form', { b: 'x y', a: '1' }, 1000, { 'X-K': 'v' });
    expect(reply).toEqual({ status: 404, text: 'nope', url: 'http://svc.example/form' });
    const init = (fetchMock.mock.calls[0] as unknown as [string, RequestInit])[1];
    expect(init.body).toBe('a=1&b=x+y');
    expect(init.headers).toEqual({ 'Content-Type': 'application/x-www-form-urlencoded', 'X-K': 'v' });
  });

  it('reports a browser time-out as TIMEOUT', async () => {
    vi.stubGlobal(
      'fetch',
      (_url: string, init: RequestInit) =>
        new Promise((_resolve, reject) => init.signal?.addEventListener('abort', () => reject(new Error('aborted')))),
    );
    installTransport(null);
    await expect(httpPostJson('http://svc.example/', {}, 10)).rejects.toThrow('TIMEOUT');
  });

  it('turns a failing trace query into null', async () => {
    installTransport({ kind: 'serve', post: async () => Promise.reject(new Error('x')), watch: () => {} });
    expect(await aiLastPostTrace()).toBeNull();
  });
});

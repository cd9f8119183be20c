// The road from the page to the host. The page detects which transport it has (the web view's
// message handler, or serve mode's loopback HTTP); everything above `post` is shared.

export type EventHandler = (payload: unknown) => void;

export interface Transport {
  readonly kind: 'window' | 'serve';
  /** Serve mode: the launch token every request carries. */
  readonly token?: string;
  /** Sends one call and resolves with its value; rejects with the host's error string. */
  post(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  /** Starts delivering the host events of this name to `deliver`. */
  watch(event: string): void;
}

interface Reply {
  id?: number;
  ok?: boolean;
  value?: unknown;
  error?: string;
  event?: string;
  payload?: unknown;
}

interface WebkitHost {
  webkit?: { messageHandlers?: { kelo?: { postMessage(message: string): void } } };
  __keloReceive?: (message: Reply) => void;
}

const listeners = new Map<string, Set<EventHandler>>();

/** Hands one host event to its subscribers, in arrival order. */
export function deliver(event: string, payload: unknown): void {
  for (const handler of [...(listeners.get(event) ?? [])]) {
    try {
      handler(payload);
    } catch (err) {
      console.error(err);
    }
  }
}

function windowTransport(host: WebkitHost): Transport {
  const pending = new Map<number, { resolve(v: unknown): void; reject(e: Error): void }>();
  let nextId = 1;
  host.__keloReceive = (message: Reply) => {
    if (typeof message.event === 'string') {
      deliver(message.event, message.payload);
      return;
    }
    const call = typeof message.id === 'number' ? pending.get(message.id) : undefined;
    if (!call) return;
    pending.delete(message.id as number);
    if (message.ok) call.resolve(message.value ?? null);
    else call.reject(new Error(String(message.error ?? '')));
  };
  const channel = host.webkit!.messageHandlers!.kelo!;
  return {
    kind: 'window',
    post(cmd, args) {
      const id = nextId++;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        channel.postMessage(JSON.stringify({ id, cmd, args }));
      });
    },
    watch() {
      // Every event already arrives through __keloReceive.
    },
  };
}

function serveTransport(token: string, base = ''): Transport {
  let source: EventSource | null = null;
  const watched = new Set<string>();
  return {
    kind: 'serve',
    token,
    async post(cmd, args) {
      const res = await fetch(`${base}/api/invoke`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Kelo-Token': token },
        body: JSON.stringify({ cmd, args }),
      });
      if (res.status === 403) throw new Error('forbidden');
      const reply = (await res.json()) as Reply;
      if (reply.ok) return reply.value ?? null;
      throw new Error(String(reply.error ?? ''));
    },
    watch(event) {
      if (watched.has(event)) return;
      watched.add(event);
      if (!source) source = new EventSource(`${base}/api/events?token=${encodeURIComponent(token)}`);
      source.addEventListener(event, (e) => {
        let payload: unknown = null;
        try {
          payload = JSON.parse((e as MessageEvent<string>).data);
        } catch {
          payload = (e as MessageEvent<string>).data;
        }
        deliver(event, payload);
      });
    },
  };
}

/** The transport of this page, or null in a plain browser (preview). */
export function detectTransport(win: Window = window): Transport | null {
  const host = win as unknown as WebkitHost;
  if (host.webkit?.messageHandlers?.kelo) return windowTransport(host);
  const match = /(?:^#|&)token=([0-9a-f]+)/.exec(win.location.hash);
  if (match) {
    try {
      win.sessionStorage.setItem('kelo.token', match[1]);
    } catch {
      /* storage may be off */
    }
    return serveTransport(match[1]);
  }
  let saved: string | null = null;
  try {
    saved = win.sessionStorage.getItem('kelo.token');
  } catch {
    saved = null;
  }
  return saved ? serveTransport(saved) : null;
}

let current: Transport | null | undefined;

/** Installs the transport (the boot detects it; tests give their own). */
export function installTransport(transport: Transport | null): void {
  current = transport;
  if (transport) for (const event of listeners.keys()) transport.watch(event);
}

function transport(): Transport | null {
  if (current === undefined) current = typeof window === 'undefined' ? null : detectTransport();
  return current;
}

/** "window" in the desktop window, "serve" in a browser on serve mode, null outside the host. */
export function transportKind(): 'window' | 'serve' | null {
  return transport()?.kind ?? null;
}

/** Serve mode: the address of the MCP endpoint and the token it wants; null elsewhere (the
 * window has no loopback listener). */
export function mcpEndpoint(origin: string = typeof window === 'undefined' ? '' : window.location.origin):
  { url: string; token: string } | null {
  const t = transport();
  if (t?.kind !== 'serve' || !t.token || !origin) return null;
  return { url: `${origin}/mcp`, token: t.token };
}

/** True when the page talks to a host (window or serve mode). */
export function inHost(): boolean {
  return transport() !== null;
}

/** The raw call: passes the command name and argument object unchanged. */
export function invokeCmd<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const t = transport();
  if (!t) return Promise.reject(new Error(`not running inside Kelo: ${cmd}`));
  return t.post(cmd, args) as Promise<T>;
}

/** Subscribes to a host event; answers the function that unsubscribes. */
export function listen(event: string, handler: EventHandler): () => void {
  let set = listeners.get(event);
  if (!set) {
    set = new Set();
    listeners.set(event, set);
  }
  set.add(handler);
  transport()?.watch(event);
  return () => {
    set!.delete(handler);
  };
}

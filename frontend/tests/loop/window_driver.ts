// Drives the desktop window (kelo-studio without --serve) on the current X display: page scripts
// go through the studio's test channel (a Unix socket in a private folder, named by
// KELO_TEST_CHANNEL), and clicks, drags and keys are real X input from xdotool at the places the
// page reports, so the web view handles them as a user's.
import { execFileSync, spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync } from 'node:fs';
import { connect, type Socket } from 'node:net';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { STUDIO, tempDir } from '../browser/studio';
import type { Driver } from './driver';

const sleep = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

export interface WindowStudio {
  driver: Driver;
  process: ChildProcessWithoutNullStreams;
  /** What the studio wrote on its standard error so far. */
  stderr(): string;
  stop(): Promise<void>;
}

let display = process.env.DISPLAY ?? '';

function xdotool(args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8', timeout: 30_000, env: { ...process.env, DISPLAY: display } });
}

/** Playwright key names to xdotool's ("Control+Home" → "ctrl+Home"). */
const KEYS: Record<string, string> = {
  Control: 'ctrl', Shift: 'shift', Alt: 'alt', Enter: 'Return', ArrowDown: 'Down', ArrowUp: 'Up',
  ArrowLeft: 'Left', ArrowRight: 'Right', Escape: 'Escape', Backspace: 'BackSpace',
};
export function xdotoolKeys(keys: string): string {
  return keys.split('+').map((k) => KEYS[k] ?? k).join('+');
}

/** One page script at a time over the channel, answered in order. */
class Channel {
  private next = 1;
  private pending = new Map<number, { ok: (v: unknown) => void; fail: (e: Error) => void }>();
  constructor(private socket: Socket) {
    createInterface({ input: socket }).on('line', (line) => {
      const answer = JSON.parse(line) as { id: number; ok: boolean; value?: unknown; error?: string };
      const waiter = this.pending.get(answer.id);
      this.pending.delete(answer.id);
      if (answer.ok) waiter?.ok(answer.value ?? null);
      else waiter?.fail(new Error(answer.error));
    });
    socket.on('close', () => {
      for (const w of this.pending.values()) w.fail(new Error('the test channel closed'));
      this.pending.clear();
    });
  }
  run(script: string): Promise<unknown> {
    const id = this.next++;
    return new Promise((ok, fail) => {
      this.pending.set(id, { ok, fail });
      this.socket.write(JSON.stringify({ id, script }) + '\n');
    });
  }
  close(): void {
    this.socket.destroy();
  }
}

// Every script first makes sure the page records its uncaught errors and counts the keys it
// received (modifiers aside): X input reaches the page later than xdotool returns, so a script
// waits until the page has seen every key sent before it looks or inserts text. Key repeats are
// counted apart: a repeat means the display held a key down (xdotool's release came late on a
// loaded machine), which would move the caret further than the test asked and let the count
// run ahead of the keys really sent; the display runs without auto-repeat, and a repeat that
// still shows fails the step.
const WATCH_PAGE =
  "window.__keloTestErrors || (window.__keloTestErrors = [], window.__keloTestKeys = 0, window.__keloTestRepeats = [], " +
  "addEventListener('error', (e) => window.__keloTestErrors.push(String(e.error ?? e.message))), " +
  "addEventListener('unhandledrejection', (e) => window.__keloTestErrors.push(String(e.reason))), " +
  "addEventListener('keydown', (e) => { if (['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) return; " +
  "if (e.repeat) window.__keloTestRepeats.push(e.key); else window.__keloTestKeys++; }, true));\n";

function windowDriver(channel: Channel, win: string): Driver {
  let sentKeys = 0;
  const keys = (n: number) => {
    sentKeys += n;
  };
  const settle = async () => {
    const until = Date.now() + 10_000;
    for (;;) {
      const [seen, repeats] = (await channel.run(`${WATCH_PAGE}[window.__keloTestKeys, window.__keloTestRepeats]`)) as [number, string[]];
      if (repeats.length > 0) throw new Error(`the display repeated held keys (${repeats.join(', ')}): the page got more keys than were sent`);
      if (seen >= sentKeys) return;
      if (Date.now() > until) throw new Error(`the page saw ${seen} of the ${sentKeys} keys sent`);
      await sleep(30);
    }
  };
  const evaluate = async <A, R>(fn: (arg: A) => R, arg: A): Promise<R> => {
    await settle();
    return channel.run(`${WATCH_PAGE}(${fn.toString()})(${JSON.stringify(arg ?? null)})`) as Promise<R>;
  };
  const waitUntil = async <A>(fn: (arg: A) => boolean, arg: A, timeout = 30_000): Promise<void> => {
    const until = Date.now() + timeout;
    for (;;) {
      if (await evaluate(fn, arg)) return;
      if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${fn.toString()} (${JSON.stringify(arg)})`);
      await sleep(100);
    }
  };
  const visible = (s: string) => {
    const el = document.querySelector(s) as HTMLElement | null;
    return el !== null && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  };
  /** Scrolls the first match into view once it is visible and enabled; answers its rectangle. */
  const rectOf = async (selector: string) => {
    await waitUntil((s) => {
      const el = document.querySelector(s) as HTMLButtonElement | null;
      return el !== null && el.getClientRects().length > 0 && !el.disabled;
    }, selector);
    const read = () =>
      evaluate((s) => {
        const el = document.querySelector(s)!;
        el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        const r = el.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      }, selector);
    // Only where it has stopped moving (a screen still laying out, a zoom still fitting).
    let last = await read();
    for (let i = 0; i < 50; i++) {
      await sleep(80);
      const now = await read();
      if (JSON.stringify(now) === JSON.stringify(last)) return now;
      last = now;
    }
    return last;
  };
  const insert = (text: string) => evaluate((t) => document.execCommand('insertText', false, t), text);
  const at = (x: number, y: number) => ['mousemove', '--window', win, String(Math.round(x)), String(Math.round(y))];
  const focus = ['windowraise', win, 'windowfocus', win];
  return {
    waitFor: (selector, timeout) => waitUntil(visible, selector, timeout),
    waitUntil,
    evaluate,
    click: async (selector, offset) => {
      const r = await rectOf(selector);
      const p = offset ? { x: r.x + offset.x, y: r.y + offset.y } : { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      xdotool([...focus, ...at(p.x, p.y), 'click', '1']);
    },
    dblclick: async (selector) => {
      const r = await rectOf(selector);
      xdotool([...focus, ...at(r.x + r.width / 2, r.y + r.height / 2), 'click', '--repeat', '2', '--delay', '80', '1']);
    },
    clickAt: async (x, y) => {
      xdotool([...focus, ...at(x, y), 'click', '1']);
    },
    // A field gets its text the way an input method or a paste gives it: one insertion into the
    // focused field.
    fill: async (selector, value) => {
      const r = await rectOf(selector);
      xdotool([...focus, ...at(r.x + r.width / 2, r.y + r.height / 2), 'click', '1', 'key', 'ctrl+a', 'BackSpace']);
      keys(2);
      await waitUntil(([s, v]) => document.activeElement === document.querySelector(s) && (document.activeElement as HTMLInputElement).value === v, [selector, ''] as const, 5_000);
      if (value !== '') await insert(value);
      await waitUntil(([s, v]) => (document.querySelector(s) as HTMLInputElement).value === v, [selector, value] as const, 5_000);
    },
    press: async (combo) => {
      xdotool([...focus, 'key', xdotoolKeys(combo)]);
      keys(1);
    },
    // Text arrives as an input method commits it; keys (Enter, arrows, shortcuts) stay real key
    // presses. Under Xvfb, runs of xdotool-typed characters were now and then lost before the
    // page saw a keydown for any of them (the key count above catches that for real keys).
    type: async (text) => {
      await insert(text);
    },
    drag: async (from, to, offset) => {
      const a = await rectOf(from);
      const b = await rectOf(to);
      const [fx, fy] = [a.x + a.width / 2, a.y + a.height / 2];
      const [tx, ty] = [b.x + offset.x, b.y + offset.y];
      // Small steps first so that the press becomes a drag, then the way over in steps, then a
      // rest on the target with one-pixel moves before the drop. The web view answers each
      // position of the drag-and-drop protocol a little later than the pointer moves, and the
      // toolkit drops only where the last answered position accepted it (and at that position):
      // released straight after the last move, the drop fell where the pointer had been, or
      // nowhere when that was still over the toolbox.
      const steps: string[] = [...focus, ...at(fx, fy), 'mousedown', '1', 'sleep', '0.1'];
      for (let i = 1; i <= 4; i++) steps.push(...at(fx + 3 * i, fy + 2 * i), 'sleep', '0.05');
      steps.push('sleep', '0.6');
      for (let i = 1; i <= 12; i++) steps.push(...at(fx + ((tx - fx) * i) / 12, fy + ((ty - fy) * i) / 12), 'sleep', '0.1');
      for (let i = 0; i < 4; i++) steps.push(...at(tx + (i % 2), ty), 'sleep', '0.15');
      steps.push(...at(tx, ty), 'sleep', '0.5', 'mouseup', '1');
      xdotool(steps);
    },
    screenshot: async (path) => {
      execFileSync('import', ['-window', win, path], { timeout: 30_000, env: { ...process.env, DISPLAY: display } });
    },
    errors: () => evaluate(() => (window as unknown as { __keloTestErrors: string[] }).__keloTestErrors, null),
  };
}

/** Starts the window build on X display `on` with its own settings folder and the test channel open. */
export async function startWindowStudio(configHome: string, on: string, args: string[] = []): Promise<WindowStudio> {
  display = on;
  const socketPath = join(tempDir('kelo-channel-'), 'page.sock');
  const child = spawn(STUDIO, args, {
    env: { ...process.env, DISPLAY: on, XDG_CONFIG_HOME: configHome, KELO_TEST_CHANNEL: socketPath },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  child.stdout.resume();
  const stop = () =>
    new Promise<void>((done) => {
      if (child.exitCode !== null || child.signalCode !== null) return done();
      child.once('exit', () => done());
      child.kill('SIGTERM');
    });
  try {
    for (let i = 0; !existsSync(socketPath); i++) {
      if (child.exitCode !== null) throw new Error(`kelo-studio exited with ${child.exitCode}: ${stderr}`);
      if (i > 300) throw new Error(`the test channel never opened: ${stderr}`);
      await sleep(100);
    }
    const socket = await new Promise<Socket>((ok, fail) => {
      const s = connect(socketPath, () => ok(s));
      s.once('error', fail);
    });
    const channel = new Channel(socket);
    let win = '';
    for (let i = 0; !win; i++) {
      try {
        win = xdotool(['search', '--onlyvisible', '--pid', String(child.pid)]).split('\n').find((l) => l.trim() !== '')?.trim() ?? '';
      } catch {
        // xdotool exits 1 while no window matches
      }
      if (!win && i > 300) throw new Error(`the studio's window never showed: ${stderr}`);
      if (!win) await sleep(100);
    }
    const driver = windowDriver(channel, win);
    return {
      driver,
      process: child,
      stderr: () => stderr,
      stop: async () => {
        channel.close();
        await stop();
      },
    };
  } catch (e) {
    await stop();
    throw e;
  }
}

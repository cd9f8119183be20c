// A private X display for the programs a browser test runs from Kelo (tkinter needs one), and
// the few xdotool / ImageMagick calls a test makes against the windows shown on it.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';

export interface XServer {
  display: string;
  stop(): Promise<void>;
}

/** Starts Xvfb on a free display number (Xvfb picks it and writes it to the given descriptor). */
export async function startXvfb(size = '1280x800x24'): Promise<XServer> {
  const child: ChildProcess = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', size, '-nolisten', 'tcp', '-r'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const number = await new Promise<string>((ok, fail) => {
    let text = '';
    child.stdio[3]!.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) ok(text.trim());
    });
    child.once('exit', (code) => fail(new Error(`Xvfb exited with ${code}`)));
    setTimeout(() => fail(new Error('Xvfb named no display')), 15_000);
  });
  return {
    display: `:${number}`,
    stop: () =>
      new Promise((done) => {
        if (child.exitCode !== null) return done();
        child.once('exit', () => done());
        child.kill('SIGTERM');
      }),
  };
}

function x(display: string, cmd: string, args: string[]): string {
  return execFileSync(cmd, args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 30_000 });
}

/** The first visible window whose title is exactly `title`, waiting for it to be mapped. */
export async function findWindow(display: string, title: string, timeoutMs = 60_000): Promise<string | null> {
  const escaped = title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    try {
      const id = x(display, 'xdotool', ['search', '--onlyvisible', '--name', `^${escaped}$`]).split('\n').find((l) => l.trim() !== '');
      if (id) return id.trim();
    } catch {
      // xdotool exits 1 while no window matches
    }
    await new Promise((ok) => setTimeout(ok, 250));
  }
  return null;
}

/** A left click at a point of a window's client area. */
export function clickIn(display: string, window: string, px: number, py: number): void {
  x(display, 'xdotool', ['mousemove', '--window', window, String(px), String(py), 'click', '1']);
}

/** Types ASCII text into whatever has the keyboard focus. */
export function typeText(display: string, text: string): void {
  x(display, 'xdotool', ['type', '--delay', '20', text]);
}

/** Saves a window's picture as a PNG. */
export function grab(display: string, window: string, path: string): void {
  x(display, 'import', ['-window', window, path]);
}

/** The number of distinct colours in a region of a PNG (text drawn in it adds many). */
export function coloursIn(path: string, w: number, h: number, left: number, top: number): number {
  const out = execFileSync('convert', [path, '-crop', `${w}x${h}+${left}+${top}`, '+repage', '-format', '%k', 'info:'], {
    encoding: 'utf8',
    timeout: 30_000,
  });
  return Number(out.trim());
}

/** Raises a window and gives it the keyboard (there is no window manager to do either). */
export function activate(display: string, window: string): void {
  x(display, 'xdotool', ['windowraise', window, 'windowfocus', window]);
}

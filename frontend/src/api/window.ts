// Window operations and the two small host queries of the shell.
import { invokeCmd, inHost, transportKind } from './transport';

/** This machine's address for other machines, or "" when there is none. */
export async function lanIp(): Promise<string> {
  try {
    return (await invokeCmd<string | null>('lan_ip')) ?? '';
  } catch {
    return '';
  }
}

export async function revealWindow(): Promise<void> {
  if (!inHost()) return;
  try {
    await invokeCmd('reveal_window');
  } catch {
    /* a window that cannot be shown stays as it is */
  }
}

export interface MonitorInfo {
  width: number;
  height: number;
  scale: number;
}

/** A requested size reduced to fit the monitor (logical width less 16, at least 560; height
 * less 72, at least 420), with a minimum that never exceeds it. */
export function fitWindow(
  want: { width: number; height: number; minWidth: number; minHeight: number },
  monitor: MonitorInfo | null,
): { width: number; height: number; minWidth: number; minHeight: number } {
  let w = want.width;
  let h = want.height;
  if (monitor && monitor.scale > 0) {
    w = Math.min(w, Math.max(560, monitor.width / monitor.scale - 16));
    h = Math.min(h, Math.max(420, monitor.height / monitor.scale - 72));
  }
  w = Math.round(w);
  h = Math.round(h);
  return { width: w, height: h, minWidth: Math.round(Math.min(want.minWidth, w)), minHeight: Math.round(Math.min(want.minHeight, h)) };
}

/**
 * Sizes and centres the window, capped to the monitor (less room for the task bar and the
 * frame) when the monitor is known; the minimum never exceeds the new size. Answers once the page
 * has the new size (or after `settleMs` when no resize reached it: a window manager may refuse or
 * adjust the size), at once when there is no window to size (a browser page in serve mode).
 * Failures are ignored.
 */
export async function setWindowSize(width: number, height: number, minWidth = 900, minHeight = 600, settleMs = 300): Promise<void> {
  // A browser page in serve mode has no window of ours to size: no round trips for nothing.
  if (transportKind() !== 'window') return;
  let resized: ReturnType<typeof nextResize> | null = null;
  try {
    const monitor = await invokeCmd<MonitorInfo | null>('window_monitor');
    const fit = fitWindow({ width, height, minWidth, minHeight }, monitor);
    const page = typeof window === 'undefined' ? null : window;
    // Listening starts before the request, so a resize that comes at once is not missed.
    if (page && (page.innerWidth !== fit.width || page.innerHeight !== fit.height)) resized = nextResize(page, settleMs);
    await invokeCmd('window_set_min_size', { width: fit.minWidth, height: fit.minHeight });
    const took = await invokeCmd<boolean | null>('window_set_size', { width: fit.width, height: fit.height });
    await invokeCmd('window_center');
    if (took === true) await resized?.done;
  } catch {
    /* ignored */
  } finally {
    resized?.stop();
  }
}

/** Settles at the page's next resize event, or after `ms`; `stop` ends the wait. */
function nextResize(page: EventTarget, ms: number): { done: Promise<void>; stop: () => void } {
  let stop = () => {};
  const done = new Promise<void>((resolve) => {
    const finish = () => {
      clearTimeout(timer);
      page.removeEventListener('resize', finish);
      resolve();
    };
    const timer = setTimeout(finish, ms);
    page.addEventListener('resize', finish);
    stop = finish;
  });
  return { done, stop };
}

export async function setWindowTitle(title: string): Promise<void> {
  if (!inHost()) return;
  try {
    await invokeCmd('window_set_title', { title });
  } catch {
    /* ignored */
  }
}

// Window operations and the two small host queries of the shell.
import { invokeCmd, inHost } from './transport';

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

interface MonitorInfo {
  width: number;
  height: number;
  scale: number;
}

/**
 * Sizes and centres the window, capped to the monitor (less room for the task bar and the
 * frame) when the monitor is known; the minimum never exceeds the new size. Failures are ignored.
 */
export async function setWindowSize(width: number, height: number, minWidth = 900, minHeight = 600): Promise<void> {
  if (!inHost()) return;
  try {
    const monitor = await invokeCmd<MonitorInfo | null>('window_monitor');
    let w = width;
    let h = height;
    if (monitor && monitor.scale > 0) {
      w = Math.min(w, Math.max(560, monitor.width / monitor.scale - 16));
      h = Math.min(h, Math.max(420, monitor.height / monitor.scale - 72));
    }
    w = Math.round(w);
    h = Math.round(h);
    await invokeCmd('window_set_min_size', { width: Math.round(Math.min(minWidth, w)), height: Math.round(Math.min(minHeight, h)) });
    await invokeCmd('window_set_size', { width: w, height: h });
    await invokeCmd('window_center');
  } catch {
    /* ignored */
  }
}

export async function setWindowTitle(title: string): Promise<void> {
  if (!inHost()) return;
  try {
    await invokeCmd('window_set_title', { title });
  } catch {
    /* ignored */
  }
}

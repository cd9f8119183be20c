import { afterEach, describe, expect, it, vi } from 'vitest';
import { installTransport, type Transport } from './transport';
import { setWindowSize } from './window';

function recorder(monitor: unknown, failOn?: string, windowTakes = true, kind: Transport['kind'] = 'window') {
  const calls: [string, Record<string, unknown>][] = [];
  const t: Transport = {
    kind,
    async post(cmd, args) {
      calls.push([cmd, args]);
      if (cmd === failOn) throw new Error('no window');
      if (cmd === 'window_monitor') return monitor;
      return cmd === 'window_set_size' ? windowTakes : null;
    },
    watch() {},
  };
  installTransport(t);
  return calls;
}

describe('setWindowSize', () => {
  afterEach(() => installTransport(null));

  it.each([
    // monitor, request, expected min, expected size
    [{ width: 1920, height: 1080, scale: 1 }, [1280, 800], { width: 900, height: 600 }, { width: 1280, height: 800 }],
    [{ width: 1366, height: 768, scale: 1 }, [1600, 900], { width: 900, height: 600 }, { width: 1350, height: 696 }],
    [{ width: 2560, height: 1440, scale: 2 }, [1600, 900], { width: 900, height: 600 }, { width: 1264, height: 648 }],
    [{ width: 800, height: 480, scale: 1 }, [1200, 800], { width: 784, height: 420 }, { width: 784, height: 420 }],
    [null, [1600, 900], { width: 900, height: 600 }, { width: 1600, height: 900 }],
  ])('caps to monitor %j', async (monitor, [w, h], min, size) => {
    const calls = recorder(monitor);
    await setWindowSize(w, h);
    expect(calls.map((c) => c[0])).toEqual(['window_monitor', 'window_set_min_size', 'window_set_size', 'window_center']);
    expect(calls[1][1]).toEqual(min);
    expect(calls[2][1]).toEqual(size);
  });

  it('asks nothing of a browser page in serve mode', async () => {
    const calls = recorder(null, undefined, false, 'serve');
    await setWindowSize(1280, 800);
    expect(calls).toEqual([]);
  });

  it('swallows failures', async () => {
    recorder({ width: 1920, height: 1080, scale: 1 }, 'window_set_size');
    await expect(setWindowSize(1000, 700)).resolves.toBeUndefined();
  });

  // The editor is laid out only once the page has the editor's size: the call answers at the
  // page's resize, not when the host merely accepted the request, and does not wait for a
  // resize that cannot come (already that size) or never comes (a window manager said no).
  describe('answers once the page has the new size', () => {
    afterEach(() => {
      vi.unstubAllGlobals();
      vi.useRealTimers();
    });
    const page = (w: number, h: number) => {
      const target = Object.assign(new EventTarget(), { innerWidth: w, innerHeight: h });
      vi.stubGlobal('window', target);
      return target;
    };
    const settled = (p: Promise<void>) => {
      let done = false;
      void p.then(() => (done = true));
      return () => done;
    };

    it('at the resize event', async () => {
      vi.useFakeTimers();
      recorder({ width: 1920, height: 1080, scale: 1 });
      const target = page(980, 680);
      const isDone = settled(setWindowSize(1520, 940));
      await vi.advanceTimersByTimeAsync(100);
      expect(isDone()).toBe(false);
      target.dispatchEvent(new Event('resize'));
      await vi.advanceTimersByTimeAsync(0);
      expect(isDone()).toBe(true);
    });

    it('at once when the page has that size already', async () => {
      vi.useFakeTimers();
      recorder({ width: 1920, height: 1080, scale: 1 });
      page(1520, 940);
      const isDone = settled(setWindowSize(1520, 940));
      await vi.advanceTimersByTimeAsync(0);
      expect(isDone()).toBe(true);
    });

    it('at once when the window did not take the size', async () => {
      vi.useFakeTimers();
      recorder(null, undefined, false);
      const target = page(980, 680);
      const listening = vi.spyOn(target, 'removeEventListener');
      const isDone = settled(setWindowSize(1520, 940));
      await vi.advanceTimersByTimeAsync(0);
      expect(isDone()).toBe(true);
      expect(listening).toHaveBeenCalledWith('resize', expect.any(Function));
    });

    it('after the settle time when no resize comes', async () => {
      vi.useFakeTimers();
      recorder({ width: 1920, height: 1080, scale: 1 });
      page(980, 680);
      const isDone = settled(setWindowSize(1520, 940, 900, 600, 300));
      await vi.advanceTimersByTimeAsync(299);
      expect(isDone()).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(isDone()).toBe(true);
    });
  });
});

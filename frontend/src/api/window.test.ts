import { afterEach, describe, expect, it } from 'vitest';
import { installTransport, type Transport } from './transport';
import { setWindowSize } from './window';

function recorder(monitor: unknown, failOn?: string) {
  const calls: [string, Record<string, unknown>][] = [];
  const t: Transport = {
    kind: 'serve',
    async post(cmd, args) {
      calls.push([cmd, args]);
      if (cmd === failOn) throw new Error('no window');
      return cmd === 'window_monitor' ? monitor : null;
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

  it('swallows failures', async () => {
    recorder({ width: 1920, height: 1080, scale: 1 }, 'window_set_size');
    await expect(setWindowSize(1000, 700)).resolves.toBeUndefined();
  });
});

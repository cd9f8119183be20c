import { afterEach, describe, expect, it } from 'vitest';
import {
  dedupePythons,
  detectPythons,
  downloadPythonInstaller,
  installRustupInstaller,
  pipInstall,
  pipInstallWithRetry,
  pythonPathKey,
  type PythonInfo,
} from './python';
import { runProject, stopProject } from './runner';
import { onRunExit, onRunOutput } from './run_events';
import { deliver, installTransport, type Transport } from './transport';

type Call = [string, Record<string, unknown>];

// A host stand-in: answers each call with `reply` and records it.
function fakeHost(reply: (cmd: string, args: Record<string, unknown>) => unknown) {
  const calls: Call[] = [];
  const t: Transport = {
    kind: 'serve',
    async post(cmd, args) {
      calls.push([cmd, args]);
      return reply(cmd, args);
    },
    watch() {},
  };
  installTransport(t);
  return calls;
}

const info = (path: string): PythonInfo => ({ path, version: '3.11.9', hasTkinter: true });

describe('interpreter keys', () => {
  afterEach(() => installTransport(null));

  it.each([
    ['C:/Python311/python.exe', 'c:\\python311\\python.exe'],
    ['\\\\?\\C:\\Python311\\python.exe', 'c:\\python311\\python.exe'],
    ['C:\\Tools\\Py\\\\', 'c:\\tools\\py'],
    ['/usr/bin/python3', '\\usr\\bin\\python3'],
  ])('%s', (path, key) => expect(pythonPathKey(path)).toBe(key));

  it('keeps the first record of each interpreter', () => {
    const list = [info('C:\\Py\\python.exe'), info('c:/py/python.exe'), info('/usr/bin/python3')];
    expect(dedupePythons(list)).toEqual([list[0], list[2]]);
  });

  it('detectPythons answers the host list without duplicates', async () => {
    fakeHost(() => [info('/usr/bin/python3'), info('/usr/bin/python3/')]);
    expect(await detectPythons('', [])).toEqual([info('/usr/bin/python3')]);
  });
});

describe('wrappers', () => {
  afterEach(() => installTransport(null));

  it('pipInstall leaves out an empty extraArgs', async () => {
    const calls = fakeHost(() => 7);
    await pipInstall('py', 'flask', '/p');
    await pipInstall('py', 'flask', '/p', ['--no-index']);
    expect(calls).toEqual([
      ['pip_install', { python: 'py', pkg: 'flask', dir: '/p' }],
      ['pip_install', { python: 'py', pkg: 'flask', dir: '/p', extraArgs: ['--no-index'] }],
    ]);
  });

  it('runProject passes the defaults', async () => {
    const calls = fakeHost(() => 1);
    await runProject('/p', 'py');
    expect(calls).toEqual([['run_project', { dir: '/p', python: 'py', entry: 'main.py', args: [] }]]);
  });

  it('downloadPythonInstaller reports only its own version', async () => {
    fakeHost(() => {
      deliver('python-download', { version: '3.12.1', received: 1, total: 9 });
      deliver('python-download', { version: '3.11.9', received: 5, total: 9 });
      return '/tmp/kelo-python-3.11.9-amd64.exe';
    });
    const seen: unknown[] = [];
    const path = await downloadPythonInstaller('3.11.9', 'en', (p) => seen.push(p));
    expect(path).toBe('/tmp/kelo-python-3.11.9-amd64.exe');
    expect(seen).toEqual([{ received: 5, total: 9 }]);
    deliver('python-download', { version: '3.11.9', received: 9, total: 9 });
    expect(seen).toHaveLength(1);
  });

  it('a non-zero rustup exit is a failure', async () => {
    fakeHost(() => 3);
    await expect(installRustupInstaller('/tmp/kelo-rustup-init.exe')).rejects.toThrow('rustup 安装未完成（退出码 3）');
  });
});

describe('outside the host', () => {
  it('a run tells the console it did not start, and stop ends it', async () => {
    installTransport(null);
    const events: unknown[] = [];
    const offOut = onRunOutput((p) => events.push(p));
    const offExit = onRunExit((p) => events.push(p));
    await runProject('/p', 'py');
    await stopProject();
    offOut();
    offExit();
    expect(events).toEqual([
      { stream: 'stderr', text: '（浏览器预览模式）Python 进程未真正启动\n' },
      { code: null },
      { code: -1 },
    ]);
  });
});

describe('pipInstallWithRetry', () => {
  afterEach(() => installTransport(null));

  // Each install attempt ends with the next code of `codes`; its output is an error text.
  function pipHost(codes: number[], plan: unknown) {
    return fakeHost((cmd) => {
      if (cmd === 'pip_retry_plan') return plan;
      const code = codes.shift();
      setTimeout(() => {
        deliver('run:output', { stream: 'stderr', text: `ERROR: attempt ended ${code}\n` });
        deliver('run:exit', { code });
      }, 0);
      return 100;
    });
  }

  const plan = {
    kind: 'network',
    steps: [
      { label: '换清华镜像并延长超时重试', extraArgs: ['-i', 'M', '--timeout', '60'] },
      { label: '换官方 PyPI 重试', extraArgs: ['-i', 'O', '--timeout', '60'] },
    ],
  };

  it('tries the steps in order until one succeeds', async () => {
    const calls = pipHost([1, 1, 0], plan);
    const steps: unknown[] = [];
    const outcome = await pipInstallWithRetry('py', 'cython', '/p', ['--user'], (...s) => steps.push(s));
    expect(outcome.ok).toBe(true);
    expect(outcome.kind).toBe('network');
    expect(steps).toEqual([
      [1, 2, '换清华镜像并延长超时重试'],
      [2, 2, '换官方 PyPI 重试'],
    ]);
    expect(calls.map(([cmd, args]) => [cmd, args.extraArgs ?? args.log])).toEqual([
      ['pip_install', ['--user']],
      ['pip_retry_plan', 'ERROR: attempt ended 1\n'],
      ['pip_install', ['--user', '-i', 'M', '--timeout', '60']],
      ['pip_install', ['--user', '-i', 'O', '--timeout', '60']],
    ]);
  });

  it('reports failure after the last step, and does not retry a stopped install', async () => {
    pipHost([1, 1, 1], plan);
    const failed = await pipInstallWithRetry('py', 'cython', '/p');
    expect(failed.ok).toBe(false);
    expect(failed.output.match(/attempt ended 1/g)).toHaveLength(3);

    const calls = pipHost([-1], plan);
    const stopped = await pipInstallWithRetry('py', 'cython', '/p');
    expect(stopped.ok).toBe(false);
    expect(calls.map((c) => c[0])).toEqual(['pip_install']);
  });
});

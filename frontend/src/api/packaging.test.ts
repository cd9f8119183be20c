import { afterEach, describe, expect, it } from 'vitest';
import { publishProgress, publishProject } from './packaging';
import { installTransport, type Transport } from './transport';

describe('packaging commands', () => {
  afterEach(() => installTransport(null));

  function recording(calls: [string, Record<string, unknown>][]): Transport {
    return {
      kind: 'serve',
      post: async (cmd, args) => {
        calls.push([cmd, args]);
        return cmd === 'publish_project' ? 42 : null;
      },
      watch: () => undefined,
    };
  }

  // The direct command gets every option, absent ones filled as the host documents them, and
  // noconsole as the opposite of the console switch (a missing switch means no console).
  it('fills the direct command line options', async () => {
    const calls: [string, Record<string, unknown>][] = [];
    installTransport(recording(calls));
    expect(await publishProject('/p', 'py', { console: true, excludes: 'a，b' })).toBe(42);
    expect(calls[0]).toEqual([
      'publish_project',
      {
        dir: '/p', python: 'py', name: 'MyApp', onefile: false, noconsole: false, icon: '', outdir: 'dist',
        tool: 'pyinstaller', version: '1.0.0', desc: '', upx: true, excludes: 'a，b', compiler: 'mingw64',
      },
    ]);
  });

  it('leaves the progress out for the first batch', async () => {
    const calls: [string, Record<string, unknown>][] = [];
    installTransport(recording(calls));
    await publishProgress(null, '[1/4] x');
    expect(calls[0]).toEqual(['publish_progress', { text: '[1/4] x' }]);
  });
});

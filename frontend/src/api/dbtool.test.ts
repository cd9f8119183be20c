import { afterEach, describe, expect, it } from 'vitest';
import { dbColumns, dbDatabases, dbExec, dbExecOn, dbTest, installPipPackages, normalizeDbConn } from './dbtool';
import { installTransport, type Transport } from './transport';

function recordingHost(calls: [string, Record<string, unknown>][]): Transport {
  return {
    kind: 'serve',
    post: async (cmd, args) => {
      calls.push([cmd, args]);
      return { ok: true, cols: [], rows: [] };
    },
    watch: () => {},
  };
}

describe('database wrappers', () => {
  afterEach(() => installTransport(null));

  it.each([
    [undefined, 'SQLITE'],
    ['', 'SQLITE'],
    ['mysql', 'MYSQL'],
    [' Postgres ', 'POSTGRESQL'],
    ['postgresql', 'POSTGRESQL'],
    ['oracle', 'ORACLE'],
  ])('normalises dbtype %j to %s', (dbtype, want) => {
    expect(normalizeDbConn({ dbtype, host: 'h' })).toEqual({ dbtype: want, host: 'h' });
  });

  it('sends the normalised connection to the host', async () => {
    const calls: [string, Record<string, unknown>][] = [];
    installTransport(recordingHost(calls));
    await dbExecOn('py', { dbtype: 'postgres', password: 'pw' }, 'select 1');
    await dbExec('py', '/p/data.db', 'select 2');
    await dbTest('py', { dbtype: 'mysql' });
    await dbDatabases('py', { dbtype: 'mysql' });
    await dbColumns('py', { dbtype: 'postgres' }, 'goods');
    expect(calls).toEqual([
      ['db_exec', { python: 'py', conn: { dbtype: 'POSTGRESQL', password: 'pw' }, sql: 'select 1' }],
      ['db_exec', { python: 'py', conn: { dbtype: 'SQLITE', path: '/p/data.db' }, sql: 'select 2' }],
      ['db_test', { python: 'py', conn: { dbtype: 'MYSQL' } }],
      ['db_databases', { python: 'py', conn: { dbtype: 'MYSQL' } }],
      ['db_columns', { python: 'py', conn: { dbtype: 'POSTGRESQL' }, table: 'goods' }],
    ]);
  });

  it('answers preview notices outside the host', async () => {
    installTransport(null);
    expect(await dbExecOn('py', { dbtype: 'mysql' }, 'select 1')).toEqual({
      ok: false,
      cols: [],
      rows: [],
      error: '浏览器预览连不了 MYSQL，请用桌面版',
    });
    expect((await dbDatabases('py', { dbtype: 'postgres' })).error).toBe('浏览器预览列不出 POSTGRESQL 的库，请用桌面版');
    expect(await installPipPackages('py', ['x'])).toEqual({ ok: false, log: '浏览器预览不能装库，请在桌面版操作' });
  });
});

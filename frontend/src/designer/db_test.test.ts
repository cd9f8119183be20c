// The connection test of the Database component: the settings must reach the bridge as the
// generated program would use them, and the password must never reach the screen.
import { beforeAll, describe, expect, it } from 'vitest';
import { setLang } from '../i18n';
import { connOf, missingDriver, testMessage } from './db_test';

beforeAll(() => setLang('zh'));

describe('connection of a Database component', () => {
  it.each([
    [{ dbType: 'SQLITE', path: 'shop.db' }, { dbtype: 'SQLITE', path: '/p/Demo/shop.db' }],
    [{ dbType: 'SQLITE', path: ' ' }, { dbtype: 'SQLITE', path: '/p/Demo/data.db' }],
    [{ dbType: 'SQLITE', path: '/data/x.db' }, { dbtype: 'SQLITE', path: '/data/x.db' }],
    [{ dbType: 'SQLITE', path: 'C:\\db\\x.db' }, { dbtype: 'SQLITE', path: 'C:\\db\\x.db' }],
    [{ dbType: 'PostgreSQL', ip: 'db.local', port: 5433, user: 'u', password: ' p w ', database: 'shop' },
      { dbtype: 'POSTGRESQL', host: 'db.local', port: 5433, user: 'u', password: ' p w ', database: 'shop' }],
    [{ dbType: 'MYSQL', ip: '', port: 0, user: 'root', password: '', database: '' },
      { dbtype: 'MYSQL', host: 'localhost', user: 'root', password: '', database: '' }],
  ])('%j', (props, conn) => {
    expect(connOf(props, '/p/Demo/')).toEqual(conn);
  });
});

describe('test result', () => {
  it('names the driver a failure asks for', () => {
    expect(missingDriver('连 PostgreSQL 需要 psycopg2：pip install psycopg2-binary')).toBe('psycopg2-binary');
    expect(missingDriver('Access denied for user')).toBeNull();
  });

  it.each([
    [{ ok: true, cols: [], rows: [], info: '10.11.6-MariaDB' }, 'secret', true, '连接成功：10.11.6-MariaDB'],
    [{ ok: true, cols: [], rows: [] }, '', true, '连接成功'],
    [{ ok: false, cols: [], rows: [], error: 'bad password "s3cr3t!" for s3cr3t!' }, 's3cr3t!', false, '连接失败：bad password "***" for ***'],
    [{ ok: false, cols: [], rows: [], error: 'NO_PYTHON' }, '', false, '连接失败：找不到可用的 Python，先在「环境配置」里选一个'],
  ])('%j', (result, password, ok, text) => {
    expect(testMessage(result, password)).toEqual({ ok, text });
  });
});

// "Test connection" of the Database component: its settings as a bridge connection, the driver a
// failure asks for, and the message shown, in which the password never appears.
import { dbTest, installDbDrivers, type DbConn, type QueryResult } from '../api/dbtool';
import { pathExists } from '../api/files';
import { chosenPython } from '../app/python_choice';
import type { EditorContext } from '../editor/actions/types';
import { t } from '../i18n';
import { ask } from '../ui/modal';
import { toast } from '../ui/toast';

/** The component's effective properties as a connection. A relative SQLite file is the
 *  project's (the generated program runs in the project folder). */
export function connOf(props: Record<string, unknown>, projectDir: string): DbConn {
  const text = (k: string) => (typeof props[k] === 'string' ? (props[k] as string).trim() : '');
  const type = (text('dbType') || 'SQLITE').toUpperCase();
  if (type === 'SQLITE') {
    const file = text('path') || 'data.db';
    const absolute = file.startsWith('/') || /^[a-zA-Z]:[\\/]/.test(file);
    return { dbtype: type, path: absolute ? file : `${projectDir.replace(/[\\/]+$/, '')}/${file}` };
  }
  const port = Number(props.port);
  return {
    dbtype: type,
    host: text('ip') || 'localhost',
    ...(Number.isInteger(port) && port > 0 ? { port } : {}),
    user: text('user'),
    password: typeof props.password === 'string' ? props.password : '',
    database: text('database'),
  };
}

/** The package a missing-driver error names ("… pip install psycopg2-binary"), if any. */
export function missingDriver(error: string): string | null {
  const m = /pip install ([A-Za-z0-9._-]+)/.exec(error);
  return m ? m[1] : null;
}

/** The message for a test's result, with every occurrence of the password hidden. */
export function testMessage(result: QueryResult, password: string | undefined): { ok: boolean; text: string } {
  const hide = (s: string) => (password ? s.split(password).join('***') : s);
  if (result.ok) return { ok: true, text: result.info ? t('db.connectedInfo', hide(result.info)) : t('db.connected') };
  const error = result.error === 'NO_PYTHON' ? t('db.noPython') : result.error ?? '';
  return { ok: false, text: t('db.failed', hide(error)) };
}

/** Runs the test with the chosen interpreter: a SQLite file must exist (a test never creates
 *  one); a missing driver is offered for install and the test retried once. Reports by toast. */
export async function testConnection(ctx: EditorContext, props: Record<string, unknown>): Promise<void> {
  const conn = connOf(props, ctx.model.state.dir);
  const python = await chosenPython(ctx.app);
  if (conn.dbtype === 'SQLITE' && !(await pathExists(conn.path ?? ''))) {
    toast('err', t('db.failed', t('db.noFile', String(props.path || 'data.db'))));
    return;
  }
  let result = await dbTest(python, conn);
  const driver = result.ok ? null : missingDriver(result.error ?? '');
  if (driver) {
    const yes = await ask({ title: t('db.installTitle'), message: t('db.installAsk', driver) });
    if (yes === true) {
      const installed = await installDbDrivers(python, [driver]);
      if (!installed.ok) {
        toast('err', t('db.installFailed', installed.log));
        return;
      }
      result = await dbTest(python, conn);
    }
  }
  const shown = testMessage(result, conn.password);
  toast(shown.ok ? 'ok' : 'err', shown.text);
}

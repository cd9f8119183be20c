// The database bridge: SQLite files and database servers through the user's Python.
import { inHost, invokeCmd } from './transport';

/** A connection description; absent fields take the driver's defaults. */
export interface DbConn {
  dbtype?: string;
  path?: string;
  host?: string;
  port?: number;
  user?: string;
  password?: string;
  database?: string;
}

export interface QueryResult {
  ok: boolean;
  cols: string[];
  rows: unknown[][];
  error?: string;
  /** Connection tests only: the server version or the SQLite file's path. */
  info?: string;
}

export interface DriverReport {
  installed: string[];
  missing: string[];
}

export interface InstallReport {
  ok: boolean;
  log: string;
}

/** The connection with its type upper-cased ("SQLITE" when absent, "POSTGRES" → "POSTGRESQL"). */
export function normalizeDbConn(conn: DbConn): DbConn {
  const kind = String(conn.dbtype || 'SQLITE').trim().toUpperCase();
  return { ...conn, dbtype: kind === 'POSTGRES' ? 'POSTGRESQL' : kind };
}

function previewFailure(error: string): QueryResult {
  return { ok: false, cols: [], rows: [], error };
}

export async function dbExecOn(python: string, conn: DbConn, sql: string): Promise<QueryResult> {
  const c = normalizeDbConn(conn);
  if (!inHost()) return previewFailure(`浏览器预览连不了 ${c.dbtype}，请用桌面版`);
  return invokeCmd<QueryResult>('db_exec', { python, conn: c, sql });
}

/** A statement against an SQLite file. */
export function dbExec(python: string, path: string, sql: string): Promise<QueryResult> {
  return dbExecOn(python, { dbtype: 'SQLITE', path }, sql);
}

/** Connects once; `info` carries the server version (or the SQLite file's path). */
export async function dbTest(python: string, conn: DbConn): Promise<QueryResult> {
  const c = normalizeDbConn(conn);
  if (!inHost()) return previewFailure(`浏览器预览连不了 ${c.dbtype}，请用桌面版`);
  return invokeCmd<QueryResult>('db_test', { python, conn: c });
}

/** The databases of a server, one name per row under the column "database". */
export async function dbDatabases(python: string, conn: DbConn): Promise<QueryResult> {
  const c = normalizeDbConn(conn);
  if (!inHost()) return previewFailure(`浏览器预览列不出 ${c.dbtype} 的库，请用桌面版`);
  return invokeCmd<QueryResult>('db_databases', { python, conn: c });
}

/** The column names of a table, one per row under "column" (read-only; the name is bound). */
export async function dbColumns(python: string, conn: DbConn, table: string): Promise<QueryResult> {
  const c = normalizeDbConn(conn);
  if (!inHost()) return previewFailure(`浏览器预览连不了 ${c.dbtype}，请用桌面版`);
  return invokeCmd<QueryResult>('db_columns', { python, conn: c, table });
}

export function dbDrivers(python: string): Promise<DriverReport> {
  return invokeCmd<DriverReport>('db_drivers', { python });
}

export async function installDbDrivers(python: string, packages: string[]): Promise<InstallReport> {
  if (!inHost()) return { ok: false, log: '浏览器预览不能装库，请在桌面版操作' };
  return invokeCmd<InstallReport>('db_install_drivers', { python, packages });
}

/** pip install of any packages (the same host command as the drivers). */
export function installPipPackages(python: string, packages: string[]): Promise<InstallReport> {
  return installDbDrivers(python, packages);
}

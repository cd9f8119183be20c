# -*- coding: utf-8 -*-
"""Kelo's database bridge, run by the host with the user's interpreter.

Usage: python -c <this file> query|list|columns|drivers
The request {"conn": {...}, "sql": "..."} (for columns {"conn": {...}, "table": "..."}) arrives on standard input, never on the command line,
so that a password does not show in the process list. The script prints one line
"kelo-db-bridge: started" once it is running (the host then never starts the request again
with another interpreter) and finally exactly one JSON document on a line of its own.
"""
import json
import math
import os
import sys

STARTED = "kelo-db-bridge: started"

MISSING_DRIVER = {
    "MYSQL": "连 MySQL 需要 pymysql：pip install pymysql",
    "POSTGRESQL": "连 PostgreSQL 需要 psycopg2：pip install psycopg2-binary",
    "SQLSERVER": "连 SQLServer 需要 pyodbc：pip install pyodbc",
    "ORACLE": "连 Oracle 需要 oracledb：pip install oracledb",
}
DRIVER_MODULE = {"MYSQL": "pymysql", "POSTGRESQL": "psycopg2", "SQLSERVER": "pyodbc",
                 "ORACLE": "oracledb"}
DEFAULT_PORT = {"MYSQL": 3306, "POSTGRESQL": 5432, "SQLSERVER": 1433, "ORACLE": 1521}
TEST_QUERY = {"MYSQL": "select version()", "POSTGRESQL": "select version()",
              "SQLSERVER": "select 1", "ORACLE": "select 1"}
LIST_QUERY = {
    "MYSQL": "show databases",
    "POSTGRESQL": "select datname from pg_database where not datistemplate order by datname",
    "SQLSERVER": "select name from sys.databases where database_id > 4 order by name",
}
# The columns of one table in the connection's own database (MySQL) or search path
# (PostgreSQL); the table name is always a bound parameter, never part of the text.
COLUMNS_QUERY = {
    "MYSQL": "select column_name from information_schema.columns"
             " where table_schema = database() and table_name = %s order by ordinal_position",
    "POSTGRESQL": "select column_name from information_schema.columns"
                  " where table_schema = any (current_schemas(false)) and table_name = %s"
                  " order by ordinal_position",
}
DRIVERS = ["pymysql", "psycopg2", "pyodbc", "oracledb"]


class BridgeError(Exception):
    """A failure whose text is meant for the user as it stands."""


def db_type(conn, default):
    kind = str(conn.get("dbtype") or default).strip().upper()
    return "POSTGRESQL" if kind == "POSTGRES" else kind


def port_of(conn, kind):
    port = conn.get("port")
    return int(port) if port else DEFAULT_PORT[kind]


def text(conn, key, default=""):
    value = conn.get(key)
    return default if value is None else str(value)


def odbc_quote(value):
    """An ODBC connection-string value in braces: a ";" or "}" inside cannot end it."""
    return "{" + str(value).replace("}", "}}") + "}"


def sqlserver_conn_str(conn, database):
    server = "%s,%d" % (text(conn, "host", "localhost"), port_of(conn, "SQLSERVER"))
    return ("DRIVER={ODBC Driver 17 for SQL Server};SERVER=" + odbc_quote(server)
            + ";DATABASE=" + odbc_quote(database) + ";UID=" + odbc_quote(text(conn, "user"))
            + ";PWD=" + odbc_quote(text(conn, "password")))


def load_driver(kind):
    if kind not in DRIVER_MODULE:
        raise BridgeError("不支持的数据库类型：" + kind)
    try:
        return __import__(DRIVER_MODULE[kind])
    except ImportError:
        raise BridgeError(MISSING_DRIVER[kind])


def connect(conn, kind, listing=False):
    """An open connection; `listing` connects to the server without a chosen database."""
    if kind == "SQLITE":
        import sqlite3
        return sqlite3.connect(text(conn, "path") or "data.db")
    if listing and kind == "ORACLE":
        raise BridgeError("Oracle 请直接填写服务名/数据库名")
    driver = load_driver(kind)
    host = text(conn, "host", "localhost")
    user = text(conn, "user")
    password = text(conn, "password")
    database = conn.get("database")
    if kind == "MYSQL":
        return driver.connect(host=host, port=port_of(conn, kind), user=user, password=password,
                              database=None if listing or not database else str(database),
                              charset="utf8mb4")
    if kind == "POSTGRESQL":
        options = dict(host=host, port=port_of(conn, kind), user=user, password=password)
        if listing:
            options["dbname"] = "postgres"
        elif database:
            options["dbname"] = str(database)
        return driver.connect(**options)
    if kind == "SQLSERVER":
        return driver.connect(sqlserver_conn_str(conn, "master" if listing else text(conn, "database")))
    dsn = "%s:%d/%s" % (host, port_of(conn, kind), text(conn, "database"))
    return driver.connect(user=user, password=password, dsn=dsn)


def cell(value):
    """One value as JSON: numbers, strings and null as they are, binary as UTF-8 text,
    everything else (dates, decimals, non-finite floats) as its text."""
    if value is None or isinstance(value, (bool, int, str)):
        return value
    if isinstance(value, float):
        return value if math.isfinite(value) else str(value)
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value).decode("utf-8", "replace")
    return str(value)


def quietly(action):
    try:
        action()
    except Exception:
        pass


def run_query(conn, sql):
    kind = db_type(conn, "SQLITE")
    result = {"ok": False, "cols": [], "rows": []}
    handle = None
    try:
        handle = connect(conn, kind)
        if not sql.strip():
            if kind == "SQLITE":
                result["info"] = os.path.abspath(text(conn, "path") or "data.db")
            else:
                result["info"] = test_info(handle, kind)
            result["ok"] = True
            return result
        cursor = handle.cursor()
        cursor.execute(sql)
        if cursor.description:
            result["cols"] = [str(d[0]) for d in cursor.description]
            result["rows"] = [[cell(v) for v in row] for row in cursor.fetchall()]
        # Also after rows: "insert ... returning" changes data and answers rows.
        quietly(handle.commit)
        result["ok"] = True
    except Exception as e:
        if handle is not None:
            quietly(handle.rollback)
        result["error"] = str(e)
    finally:
        if handle is not None:
            quietly(handle.close)
    return result


def test_info(handle, kind):
    try:
        cursor = handle.cursor()
        cursor.execute(TEST_QUERY[kind])
        row = cursor.fetchone()
        return str(row[0])[:80] if row else ""
    except Exception:
        return ""


def run_list(conn):
    kind = db_type(conn, "MYSQL")
    result = {"ok": False, "cols": ["database"], "rows": []}
    handle = None
    try:
        if kind == "SQLITE":
            raise BridgeError("SQLite 没有数据库列表")
        handle = connect(conn, kind, listing=True)
        cursor = handle.cursor()
        cursor.execute(LIST_QUERY[kind])
        names = [cell(row[0]) for row in cursor.fetchall()]
        result["rows"] = [[n] for n in names if n is not None and str(n).strip()]
        result["ok"] = True
    except Exception as e:
        result["error"] = str(e)
    finally:
        if handle is not None:
            quietly(handle.close)
    return result


def sqlite_read_only(conn):
    """The SQLite file opened read-only: reading a schema never creates a missing file."""
    import sqlite3
    from urllib.request import pathname2url
    path = os.path.abspath(text(conn, "path") or "data.db")
    return sqlite3.connect("file:" + pathname2url(path) + "?mode=ro", uri=True)


def column_names(handle, kind, table):
    cursor = handle.cursor()
    if kind == "SQLITE":
        cursor.execute("select name from pragma_table_info(?)", (table,))
    else:
        cursor.execute(COLUMNS_QUERY[kind], (table,))
    names = []
    for row in cursor.fetchall():
        name = cell(row[0])
        if name is not None and name not in names:
            names.append(name)
    return names


def run_columns(conn, table):
    kind = db_type(conn, "SQLITE")
    result = {"ok": False, "cols": ["column"], "rows": []}
    handle = None
    try:
        if kind != "SQLITE" and kind not in COLUMNS_QUERY:
            raise BridgeError("读不了 %s 的列名" % kind)
        handle = sqlite_read_only(conn) if kind == "SQLITE" else connect(conn, kind)
        names = column_names(handle, kind, table)
        # PostgreSQL folds unquoted names to lower case: "from Goods" means the table goods.
        if not names and kind == "POSTGRESQL" and table != table.lower():
            names = column_names(handle, kind, table.lower())
        result["rows"] = [[n] for n in names]
        result["ok"] = True
    except Exception as e:
        result["error"] = str(e)
    finally:
        if handle is not None:
            quietly(handle.close)
    return result


def run_drivers():
    found = []
    for name in DRIVERS:
        try:
            __import__(name)
            found.append([name, 1])
        except Exception:
            found.append([name, 0])
    return found


def main(argv):
    try:
        sys.stdout.reconfigure(encoding="utf-8")
    except Exception:
        pass
    mode = argv[1] if len(argv) > 1 else "query"
    if mode == "drivers":
        answer = run_drivers()
    else:
        raw = sys.stdin.buffer.read().decode("utf-8", "replace")
        request = json.loads(raw) if raw.strip() else {}
        conn = request.get("conn") or {}
        print(STARTED, flush=True)
        if mode == "list":
            answer = run_list(conn)
        elif mode == "columns":
            answer = run_columns(conn, str(request.get("table") or ""))
        else:
            answer = run_query(conn, str(request.get("sql") or ""))
    print(json.dumps(answer, ensure_ascii=False, default=str), flush=True)


if __name__ == "__main__":
    main(sys.argv)

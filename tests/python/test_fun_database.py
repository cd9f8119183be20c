# Database on SQLite, the `?` placeholder conversion for server drivers, driver loading, and the
# configuration file component.
import json
import sys
import threading
import types

import pytest


@pytest.fixture
def db(project):
    folder, fun = project
    database = fun.Database("data.db")
    database.connect()
    database.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE, note TEXT)")
    yield fun, database
    database.close()


def test_sqlite_queries(db, project):
    fun, database = db
    folder, _ = project
    assert database.path == str(folder / "data.db")                   # beside Fun.py
    assert database.execute("INSERT INTO t (name, note) VALUES (?, ?)", ("a", "it's 100% ?")) == 1
    assert database.executemany("INSERT INTO t (name) VALUES (?)", [("b",), ("c",)]) == 2
    assert database.query("SELECT name, note FROM t WHERE name = ?", ("a",)) == [("a", "it's 100% ?")]
    assert database.query("SELECT name FROM t WHERE name = ?", "b") == [("b",)]   # a lone value
    assert database.query_dict("SELECT id, name FROM t ORDER BY id")[2] == {"id": 3, "name": "c"}
    assert database.query("SELECT count(*) FROM t WHERE note LIKE '%100%'") == [(1,)]
    assert database.execute("UPDATE t SET note = 'x'") == 3


def test_failed_statement_rolls_back_and_connection_stays_usable(db):
    fun, database = db
    database.execute("INSERT INTO t (name) VALUES ('keep')")
    with pytest.raises(Exception):
        database.executemany("INSERT INTO t (name) VALUES (?)", [("n1",), ("n2",), ("keep",)])
    assert database.query("SELECT name FROM t ORDER BY id") == [("keep",)]   # nothing of the batch
    with pytest.raises(Exception):
        database.execute("INSERT INTO nowhere VALUES (1)")
    assert database.execute("INSERT INTO t (name) VALUES (?)", ["after"]) == 1
    assert database.query("SELECT count(*) FROM t") == [(2,)]


def test_one_connection_from_worker_threads(db):
    fun, database = db
    errors = []

    def worker(k):
        try:
            for i in range(20):
                database.execute("INSERT INTO t (name) VALUES (?)", ("w%d_%d" % (k, i),))
        except Exception as e:
            errors.append(e)

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == [] and database.query("SELECT count(*) FROM t") == [(80,)]


def test_sqlite_legacy_folders(project, monkeypatch):
    folder, fun = project
    legacy = folder / "Resources" / "legacy"
    legacy.mkdir(parents=True)
    (legacy / "old.db").write_bytes(b"")
    assert fun.Database("old.db").path == str(legacy / "old.db")


@pytest.mark.parametrize("dbtype, sql, expected", [
    ("MYSQL", "SELECT * FROM t WHERE id=?", "SELECT * FROM t WHERE id=%s"),
    ("POSTGRESQL", "SELECT '?', ? FROM t", "SELECT '?', %s FROM t"),
    ("MYSQL", "SELECT 'it''s ?', ?", "SELECT 'it''s ?', %s"),
    ("MYSQL", "SELECT 'a\\'?', ?", "SELECT 'a\\'?', %s"),                    # backslash escape
    ("MYSQL", 'SELECT "x?y", `c?` FROM t WHERE a=?', 'SELECT "x?y", `c?` FROM t WHERE a=%s'),
    ("POSTGRESQL", 'SELECT "c?" FROM t WHERE a=?', 'SELECT "c?" FROM t WHERE a=%s'),
    ("POSTGRESQL", "SELECT 'a\\', ?", "SELECT 'a\\', %s"),                   # standard strings
    ("POSTGRESQL", "SELECT E'a\\'?', ?", "SELECT E'a\\'?', %s"),
    ("POSTGRESQL", "SELECT $$ ? $$, $q$?$q$, ?", "SELECT $$ ? $$, $q$?$q$, %s"),
    ("POSTGRESQL", "SELECT ? /* a ? /* nested ? */ ? */, ?", "SELECT %s /* a ? /* nested ? */ ? */, %s"),
    ("MYSQL", "SELECT ? -- why?\n, ?", "SELECT %s -- why?\n, %s"),
    ("MYSQL", "SELECT ? # why?\n, ?", "SELECT %s # why?\n, %s"),
    ("MYSQL", "SELECT 5--?", "SELECT 5--%s"),                               # not a MySQL comment
    ("MYSQL", "SELECT * FROM t WHERE n LIKE 'a%' AND p=? AND q=10%3",
     "SELECT * FROM t WHERE n LIKE 'a%%' AND p=%s AND q=10%%3"),            # every % doubled
    ("MYSQL", "SELECT 'open ?", "SELECT 'open ?"),                          # unterminated string
    ("ORACLE", "UPDATE t SET a=?, b=? WHERE c='?' AND d LIKE '5%'",
     "UPDATE t SET a=:1, b=:2 WHERE c='?' AND d LIKE '5%'"),
    ("ORACLE", "SELECT q'[it's ?]', ? FROM dual", "SELECT q'[it's ?]', :1 FROM dual"),
    ("SQLITE", "SELECT ? , '%'", "SELECT ? , '%'"),
    ("SQLSERVER", "SELECT ? , '%'", "SELECT ? , '%'"),
])
def test_placeholder_conversion(fun, dbtype, sql, expected):
    assert fun._sql_params(sql, dbtype) == expected


class FakeDriver(types.ModuleType):
    """Stands in for a server driver module: records the connection and every statement."""

    def __init__(self, name):
        super().__init__(name)
        self.connects = []
        self.statements = []

    def connect(self, *args, **kwargs):
        self.connects.append((args, kwargs))
        driver = self

        class Cursor:
            description = [("id",)]
            rowcount = 1

            def execute(self, sql, params=None):
                driver.statements.append((sql, params))

            def fetchall(self):
                return [(1,)]

            def close(self):
                pass

        class Conn:
            def cursor(self):
                return Cursor()

            def commit(self):
                pass

            def rollback(self):
                pass

        return Conn()


@pytest.mark.parametrize("dbtype, module, port, sql_sent", [
    ("postgres", "psycopg2", 5432, "SELECT * FROM t WHERE id=%s"),
    ("mysql", "pymysql", 3306, "SELECT * FROM t WHERE id=%s"),
    ("Oracle", "oracledb", 1521, "SELECT * FROM t WHERE id=:1"),
    ("SQLServer", "pyodbc", 1433, "SELECT * FROM t WHERE id=?"),
])
def test_server_types_use_their_driver(fun, monkeypatch, dbtype, module, port, sql_sent):
    driver = FakeDriver(module)
    monkeypatch.setitem(sys.modules, module, driver)
    database = fun.Database(dbtype=dbtype, host="db.local", user="u", password="p", database="shop")
    assert database.port == port
    assert database.query("SELECT * FROM t WHERE id=?", (5,)) == [(1,)]
    assert driver.statements == [(sql_sent, (5,))]
    database.query("SELECT 1 WHERE 'a' LIKE '%'")                 # no arguments: sent unchanged
    assert driver.statements[-1] == ("SELECT 1 WHERE 'a' LIKE '%'", None)
    assert len(driver.connects) == 1                                # opened once, kept


def test_connection_url_and_connect_arguments(fun, monkeypatch):
    driver = FakeDriver("pymysql")
    monkeypatch.setitem(sys.modules, "pymysql", driver)
    database = fun.Database("mysql://bob:p%40ss@10.0.0.5:3307/shop", dbtype="MYSQL")
    database.connect()
    assert driver.connects[0][1] == {"host": "10.0.0.5", "port": 3307, "user": "bob", "password": "p@ss",
                                     "database": "shop", "charset": "utf8mb4"}


@pytest.mark.parametrize("dbtype, module, message", [
    ("MYSQL", "pymysql", "连 MySQL 需要 pymysql：pip install pymysql"),
    ("POSTGRESQL", "psycopg2", "连 PostgreSQL 需要 psycopg2：pip install psycopg2-binary"),
    ("SQLSERVER", "pyodbc", "连 SQLServer 需要 pyodbc：pip install pyodbc"),
    ("ORACLE", "oracledb", "连 Oracle 需要 oracledb：pip install oracledb"),
    ("ACCESS", None, "不支持的数据库类型：ACCESS"),
])
def test_missing_driver_or_unknown_type(fun, monkeypatch, dbtype, module, message):
    if module:
        monkeypatch.setitem(sys.modules, module, None)             # import fails
    with pytest.raises(RuntimeError) as err:
        fun.Database(dbtype=dbtype).connect()
    assert str(err.value) == message


def test_config_file(project):
    folder, fun = project
    cfg = fun.ConfigFile("conf/settings.json")
    assert cfg.get("missing", 1) == 1
    assert cfg.set("名字", "小明") is True                         # auto-saved
    path = folder / "conf" / "settings.json"
    assert json.loads(path.read_text(encoding="utf-8")) == {"名字": "小明"}
    assert "小明" in path.read_text(encoding="utf-8")               # not escaped
    cfg.update({"n": 1}, save=False)
    assert json.loads(path.read_text(encoding="utf-8")) == {"名字": "小明"}
    assert fun.ConfigFile("conf/settings.json").get("n") is None
    assert cfg.save() and fun.ConfigFile("conf/settings.json").get("n") == 1
    assert [p.name for p in (folder / "conf").iterdir()] == ["settings.json"]   # no temp file left
    manual = fun.ConfigFile("manual.json", auto_save=False)
    manual.set("a", 1)
    assert not (folder / "manual.json").exists()
    manual.set("a", 2, save=True)
    assert json.loads((folder / "manual.json").read_text(encoding="utf-8")) == {"a": 2}


@pytest.mark.parametrize("content", ["{broken", "[1, 2]", ""])
def test_config_file_broken_reads_empty(project, content):
    folder, fun = project
    (folder / "config.json").write_text(content, encoding="utf-8")
    assert fun.ConfigFile().data == {}


def test_config_file_failed_save_keeps_old_file(project, monkeypatch):
    folder, fun = project
    cfg = fun.ConfigFile()
    cfg.set("a", 1)
    before = (folder / "config.json").read_text(encoding="utf-8")
    cfg.data["bad"] = object()                                      # not JSON: the dump fails midway
    assert cfg.save() is False
    assert (folder / "config.json").read_text(encoding="utf-8") == before
    assert sorted(p.name for p in folder.iterdir() if p.name.startswith(".kelo_cfg_")) == []

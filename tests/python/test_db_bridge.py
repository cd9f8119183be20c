# The database bridge script's pure parts: SQL Server connection strings and value conversion.
# Requests against real databases are tested through the host (tests/cpp/dbtool).
import datetime
import decimal
import importlib.util
import os

import pytest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "backend", "src", "dbtool", "scripts",
                      "db_bridge.py")


@pytest.fixture(scope="module")
def bridge():
    loader_spec = importlib.util.spec_from_file_location("db_bridge", SCRIPT)
    module = importlib.util.module_from_spec(loader_spec)
    loader_spec.loader.exec_module(module)
    return module


def parse_odbc(conn_str):
    """Splits an ODBC connection string the way drivers do: braces quote, "}}" is one "}"."""
    pairs, i = {}, 0
    while i < len(conn_str):
        eq = conn_str.index("=", i)
        key, i = conn_str[i:eq], eq + 1
        if conn_str[i] == "{":
            value, i = "", i + 1
            while True:
                if conn_str[i] == "}":
                    if conn_str[i + 1:i + 2] == "}":
                        value, i = value + "}", i + 2
                        continue
                    i += 1
                    break
                value, i = value + conn_str[i], i + 1
        else:
            end = conn_str.find(";", i)
            end = len(conn_str) if end < 0 else end
            value, i = conn_str[i:end], end
        pairs[key] = value
        i += 1  # the ";"
    return pairs


# A password with ";" or "}" must not end its value and add keys of its own.
@pytest.mark.parametrize("password", ["plain", "a;DATABASE=master", "x}y;UID=sa", "}}{", ""])
def test_sqlserver_values_cannot_break_out(bridge, password):
    conn = {"host": "db.local", "port": 1444, "user": "u;x", "password": password}
    pairs = parse_odbc(bridge.sqlserver_conn_str(conn, "shop"))
    assert pairs == {"DRIVER": "ODBC Driver 17 for SQL Server", "SERVER": "db.local,1444",
                     "DATABASE": "shop", "UID": "u;x", "PWD": password}


def test_sqlserver_defaults(bridge):
    pairs = parse_odbc(bridge.sqlserver_conn_str({}, "master"))
    assert pairs["SERVER"] == "localhost,1433"
    assert pairs["UID"] == "" and pairs["PWD"] == ""


@pytest.mark.parametrize("value, expected", [
    (None, None), (True, True), (7, 7), (1.5, 1.5), ("文字", "文字"),
    (float("inf"), "inf"), (float("nan"), "nan"),
    (b"\xe4\xb8\xad\xff", "中\ufffd"), (memoryview(b"ab"), "ab"),
    (decimal.Decimal("1.10"), "1.10"), (datetime.date(2024, 1, 31), "2024-01-31"),
])
def test_cells_are_json_values(bridge, value, expected):
    assert bridge.cell(value) == expected


@pytest.mark.parametrize("given, default, kind", [
    ({"dbtype": "postgres"}, "SQLITE", "POSTGRESQL"), ({"dbtype": " MySql "}, "SQLITE", "MYSQL"),
    ({}, "SQLITE", "SQLITE"), ({"dbtype": None}, "MYSQL", "MYSQL"),
])
def test_db_type_is_normalised(bridge, given, default, kind):
    assert bridge.db_type(given, default) == kind

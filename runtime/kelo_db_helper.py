# -*- coding: utf-8 -*-
# db.py —— 工程数据库的小帮手（Kelo 新建数据库时写入；以后归你自己改，Kelo 不会覆盖它）
# 用法：
#     import db
#     db.create_table("goods", {"name": "TEXT", "price": "REAL"})
#     db.execute("INSERT INTO goods (name, price) VALUES (?, ?)", ("苹果", 3.5))
#     rows = db.query("SELECT name, price FROM goods WHERE price < ?", (10,))
# SQL 里的值一律写成 ? 再把值放进 args，不要拼进字符串（防止 SQL 注入）。
import os
import re
import sqlite3

DB_FILE = "@KELO_DB_FILE@"
DB_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), *DB_FILE.split("/"))

_TYPE = re.compile(r"^[A-Za-z][A-Za-z0-9_ ]*(\(\s*\d+\s*(,\s*\d+\s*)?\))?[A-Za-z0-9_ ]*$")


def connect():
    """打开数据库（文件不存在时会新建）。"""
    return sqlite3.connect(DB_PATH)


def query(sql, args=()):
    """执行查询，返回所有行（元组的列表）。"""
    with connect() as conn:
        return conn.execute(sql, tuple(args)).fetchall()


def execute(sql, args=()):
    """执行增删改并提交，返回影响的行数。"""
    conn = connect()
    try:
        with conn:
            return conn.execute(sql, tuple(args)).rowcount
    finally:
        conn.close()


def quote_name(name):
    """表名、列名加上双引号（里面的双引号写两遍），名字里有什么字符都不会变成 SQL。"""
    return '"' + str(name).replace('"', '""') + '"'


def create_table(name, columns):
    """建表（已经有就不动）。columns：{"列名": "类型"}，或 [("列名", "类型"), ...]。"""
    items = columns.items() if isinstance(columns, dict) else columns
    parts = []
    for col, kind in items:
        kind = str(kind or "TEXT").strip()
        if not _TYPE.match(kind):
            raise ValueError("列类型写得不对: %r" % kind)
        parts.append("%s %s" % (quote_name(col), kind))
    if not parts:
        raise ValueError("至少要有一列")
    execute("CREATE TABLE IF NOT EXISTS %s (%s)" % (quote_name(name), ", ".join(parts)))

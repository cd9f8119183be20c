# -*- coding: utf-8 -*-
# 学生信息管理的数据表。每个页面载入时都会调用 ensure()，第一次运行时自动建表。

SCHEMA = [
    "CREATE TABLE IF NOT EXISTS dept ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, note TEXT)",
    "CREATE TABLE IF NOT EXISTS student ("
    " no TEXT PRIMARY KEY, name TEXT NOT NULL, gender TEXT, dept TEXT)",
    "CREATE TABLE IF NOT EXISTS result ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, no TEXT NOT NULL, course TEXT NOT NULL, score REAL)",
]


def ensure(db):
    """建好三张表（已经有了就什么都不做）。db 是窗体上的数据库组件。"""
    if db is None:
        return
    for sql in SCHEMA:
        db.execute(sql)

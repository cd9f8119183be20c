# -*- coding: utf-8 -*-
# 记账数据服务：SQLite 文件 finance.db 放在程序旁边，第一次运行自动放入两个月的示例数据。
# 界面（Form1_cmd.py）和 AI 智能体（agent_cli.py）都调用这里的函数。
import datetime
import os
import sqlite3

DB_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "finance.db")
CATEGORIES = ["餐饮", "交通", "购物", "住房", "娱乐", "学习"]


def connect():
    conn = sqlite3.connect(DB_FILE)
    conn.row_factory = sqlite3.Row
    return conn


def this_month():
    return datetime.date.today().strftime("%Y-%m")


def _sample_rows():
    """最近两个月的示例账目（固定的伪随机数据，每次生成都一样）。"""
    today = datetime.date.today()
    first = today.replace(day=1)
    last_month = (first - datetime.timedelta(days=1)).replace(day=1)
    rows = []
    seed = 7
    for start in (last_month, first):
        for day in range(1, 28, 2):
            seed = (seed * 1103515245 + 12345) % 2147483648
            category = CATEGORIES[seed % len(CATEGORIES)]
            amount = round(10 + (seed % 9000) / 100.0, 2)
            date = start.replace(day=day)
            if date <= today:
                rows.append((date.isoformat(), category, amount, "示例"))
    return rows


def init_db():
    """建表；表是空的时放入示例数据。"""
    with connect() as conn:
        conn.execute("CREATE TABLE IF NOT EXISTS expense ("
                     "id INTEGER PRIMARY KEY AUTOINCREMENT, day TEXT NOT NULL, category TEXT NOT NULL,"
                     " amount REAL NOT NULL, note TEXT DEFAULT '')")
        if conn.execute("SELECT COUNT(*) FROM expense").fetchone()[0] == 0:
            conn.executemany("INSERT INTO expense(day, category, amount, note) VALUES (?, ?, ?, ?)",
                             _sample_rows())


def list_expenses(month):
    """某个月（YYYY-MM）的全部账目，按日期排序。"""
    with connect() as conn:
        rows = conn.execute("SELECT day, category, amount, note FROM expense WHERE day LIKE ? ORDER BY day, id",
                            (month + "-%",)).fetchall()
    return [dict(r) for r in rows]


def by_category(month):
    """某个月每个类别花了多少钱，从多到少。"""
    with connect() as conn:
        rows = conn.execute("SELECT category, ROUND(SUM(amount), 2) FROM expense WHERE day LIKE ?"
                            " GROUP BY category ORDER BY 2 DESC", (month + "-%",)).fetchall()
    return [[r[0], r[1]] for r in rows]


def summary(month):
    """某个月的合计：总额、笔数、花得最多的类别。"""
    items = list_expenses(month)
    groups = by_category(month)
    return {
        "month": month,
        "total": round(sum(i["amount"] for i in items), 2),
        "count": len(items),
        "top_category": groups[0][0] if groups else "",
    }


def add_expense(day, category, amount, note=""):
    """记一笔账。day 写成 YYYY-MM-DD。"""
    datetime.date.fromisoformat(day)
    amount = float(amount)
    if amount <= 0:
        raise ValueError("金额要大于 0")
    with connect() as conn:
        conn.execute("INSERT INTO expense(day, category, amount, note) VALUES (?, ?, ?, ?)",
                     (day, category, amount, note))
    return {"day": day, "category": category, "amount": amount, "note": note}

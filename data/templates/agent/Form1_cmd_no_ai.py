# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 记账本：按月份查账。下一步：接上 AI 智能体，让它帮你查账、记账。
# ==========================================================
import Fun
import variables as v

import finance_service

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"


def show_month(month):
    """把一个月的账目填进表格、合计和图表。"""
    Fun.clear_rows("Table1")
    for item in finance_service.list_expenses(month):
        Fun.add_row("Table1", [item["day"], item["category"], "%.2f" % item["amount"], item["note"]])
    info = finance_service.summary(month)
    if info["count"]:
        Fun.set_text("Label3", "%s 共 %d 笔，合计 %.2f 元，花得最多的是「%s」" % (
            month, info["count"], info["total"], info["top_category"]))
    else:
        Fun.set_text("Label3", "%s 还没有账目" % month)
    groups = finance_service.by_category(month)
    Fun.UpdateChartData("Bar1", ([g[0] for g in groups], [g[1] for g in groups]))


def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    finance_service.init_db()
    month = finance_service.this_month()
    Fun.set_text("Entry1", month)
    show_month(month)


def Button1_click(event=None):
    """查询：按输入的月份刷新表格和图表"""
    month = Fun.get_text("Entry1").strip() or finance_service.this_month()
    show_month(month)

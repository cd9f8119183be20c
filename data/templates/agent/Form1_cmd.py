# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 记账本 + AI 智能体：上面按月份查账，下面可以直接问 AI（它会调用 finance_service 里的函数）。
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


# ---- AI 助手 ----------------------------------------------------------------

def set_busy(busy):
    """AI 回答问题时禁用发送按钮，避免连着问。"""
    Fun.set_enabled("Button2", not busy)
    Fun.set_text("Label4", "AI 正在思考……" if busy else "可以问：这个月花了多少钱？哪类花得最多？帮我记一笔午饭 25 元")


def ask_click(event=None):
    """把输入框里的问题交给 AI 智能体"""
    question = Fun.get_text("Entry2").strip()
    if not question:
        return
    agent = Fun.get("AIWork1")
    if agent is None:
        Fun.warn("窗体上还没有 AI 智能体组件")
        return
    Fun.append_text("Text1", "我：" + question + "\n")
    Fun.set_text("Entry2", "")
    set_busy(True)

    def done(ok, reply):
        set_busy(False)
        Fun.append_text("Text1", ("AI：" if ok else "出错了：") + str(reply) + "\n\n")
        Button1_click()

    if not agent.ask_async(question, callback=done):
        set_busy(False)
        Fun.warn("上一个问题还没回答完")

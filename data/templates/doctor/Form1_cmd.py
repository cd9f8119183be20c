# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 在线医生（还没接 AI）：表格和图表显示各科室今天的情况。
# 下一步：把 AI 智能体拖到窗体上，再把「发送」按钮的点击事件绑定到 ask_click。
# ==========================================================
import Fun
import variables as v

import doctor_service

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"


def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    Fun.clear_rows("Table1")
    for d in doctor_service.departments():
        Fun.add_row("Table1", [d["name"], "、".join(d["symptoms"]), d["today"]])
    rows = doctor_service.registrations()
    Fun.UpdateChartData("Bar1", ([r[0] for r in rows], [r[1] for r in rows]))
    Fun.append_text("Text1", "医生助手：你好！描述一下哪里不舒服？（接上 AI 之后我就能回答了）\n")

# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# AI 界面实验室：告诉 AI「用柱状图显示每月销售额」，它会取数据并用 Fun 的函数在左边画出来。
# ==========================================================
import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"


def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    # AI 新建的控件放在左边这块区域里
    Fun.set_ai_area(20, 60, 620, 580)
    Fun.append_text("Text1", "试试说：\n· 用柱状图显示每月销售额\n· 用表格列出团队成员\n· 加一个标签写上今天的日期\n\n")


def ask_click(event=None):
    """把要求交给 AI 智能体"""
    request = Fun.get_text("Entry1").strip()
    agent = Fun.get("AIWork1")
    if not request or agent is None:
        return
    Fun.append_text("Text1", "我：" + request + "\n")
    Fun.set_text("Entry1", "")
    Fun.set_enabled("Button1", False)

    def step(phase, text):
        Fun.append_text("Text1", "  · " + text + "\n")

    def done(ok, reply):
        Fun.set_enabled("Button1", True)
        Fun.append_text("Text1", ("AI：" if ok else "出错了：") + str(reply) + "\n\n")

    if not agent.ask_async(request, callback=done, on_step=step):
        Fun.set_enabled("Button1", True)

# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 最小的 AI 小助手：输入问题，点发送，AI 智能体回答（需要时调用 tools.py 里的工具）。
# ==========================================================
import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"


def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    Fun.append_text("Text1", "AI：你好！可以问我现在几点、帮你算算术、数字数。\n\n")
    Fun.focus("Entry1")


def ask_click(event=None):
    """把问题交给 AI 智能体"""
    question = Fun.get_text("Entry1").strip()
    agent = Fun.get("AIWork1")
    if not question or agent is None:
        return
    Fun.append_text("Text1", "我：" + question + "\n")
    Fun.set_text("Entry1", "")
    Fun.set_enabled("Button1", False)

    def done(ok, reply):
        Fun.set_enabled("Button1", True)
        Fun.append_text("Text1", ("AI：" if ok else "出错了：") + str(reply) + "\n\n")

    if not agent.ask_async(question, callback=done):
        Fun.set_enabled("Button1", True)

# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 变量请使用： import variables as v  →  v.score = 10
# 控件请使用： Fun.get("Label1").config(text="你好")
# ==========================================================
import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"


def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    Fun.focus("Entry1")


def Button1_click(event=None):
    """点「登录」：检查账号和密码"""
    account = Fun.get_text("Entry1").strip()
    password = Fun.get_text("Entry2")
    if not account or not password:
        Fun.set_text("Label4", "请填写账号和密码")
        return
    # 演示密码放在工程变量 demo_password 里（「变量」面板可以改）；
    # 真正的程序要换成查数据库或调用登录接口。
    if password == str(v.demo_password):
        Fun.set_text("Label4", "")
        Fun.info("登录成功，欢迎你，" + account + "！", "登录")
    else:
        Fun.set_text("Label4", "账号或密码不对，请再试一次")
        Fun.error("账号或密码不对", "登录")


def Button2_click(event=None):
    """点「取消」：清空输入"""
    Fun.set_text("Entry1", "")
    Fun.set_text("Entry2", "")
    Fun.set_text("Label4", "")
    Fun.focus("Entry1")

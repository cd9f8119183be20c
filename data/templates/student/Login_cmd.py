# -*- coding: utf-8 -*-
# ==========================================================
# Login 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 登录页：账号密码放在工程变量 admin_user / admin_password 里（「变量」面板可以改）。
# ==========================================================
import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Login"


def login_load(event=None):
    """窗体 Login 载入时执行"""
    Fun.focus("Entry1")


def Button1_click(event=None):
    """登录：账号密码正确就进入主界面"""
    user = Fun.get_text("Entry1").strip()
    password = Fun.get_text("Entry2")
    if not user or not password:
        Fun.set_text("Label4", "请填写账号和密码")
        return
    if user == str(v.admin_user) and password == str(v.admin_password):
        Fun.GoToUI(uiName, "MainFrame")
    else:
        Fun.set_text("Label4", "账号或密码不对")


def Button2_click(event=None):
    """退出程序"""
    Fun.root.destroy()

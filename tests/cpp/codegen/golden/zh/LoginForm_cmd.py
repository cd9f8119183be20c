# -*- coding: utf-8 -*-
# ==========================================================
# LoginForm 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 变量请使用： import variables as v  →  v.score = 10
# 控件请使用： Fun.get("Label1").config(text="你好")
# 运行时函数一览： kelo help fun（单个函数：kelo help fun set_text）
# ==========================================================

import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "LoginForm"

def login_form_load(event=None):
    """窗体 LoginForm 载入时执行"""
    # TODO: 在这里写你的代码
    pass

def login_form_close(event=None):
    """窗体 LoginForm 被关闭时执行"""
    # TODO: 在这里写你的代码
    pass

def Table1_select(event=None):
    """表格「Table1」的 选中行 事件"""
    # TODO: 在这里写你的代码
    pass

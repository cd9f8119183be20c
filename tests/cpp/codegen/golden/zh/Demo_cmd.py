# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 变量请使用： import variables as v  →  v.score = 10
# 控件请使用： Fun.get("Label1").config(text="你好")
# 运行时函数一览： kelo help fun（单个函数：kelo help fun set_text）
# ==========================================================

import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"

def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    # TODO: 在这里写你的代码
    pass

def form1_close(event=None):
    """窗体 Form1 被关闭时执行"""
    # TODO: 在这里写你的代码
    pass

def form1_keydown(event=None):
    """窗口按键按下时执行；用 event.keysym 判断按键，如 Up/Down/Left/Right/Return/Escape，字母看 event.char"""
    # TODO: 在这里写你的代码
    pass

def Form1_m2_click(event=None):
    """菜单项「打开」被点击"""
    # TODO: 在这里写你的代码
    pass

def Form1_m4_click(event=None):
    """菜单项「自动保存」被点击"""
    # TODO: 在这里写你的代码
    pass

def Form1_m5_click(event=None):
    """菜单项「缩放」被点击"""
    # TODO: 在这里写你的代码
    pass

def Form1_m6_click(event=None):
    """菜单项「关于」被点击"""
    # TODO: 在这里写你的代码
    pass

def Button1_click(event=None):
    """按钮「Button1」的 点击 事件"""
    # TODO: 在这里写你的代码
    pass

def Button1_enter(event=None):
    """按钮「Button1」的 鼠标移入 事件"""
    # TODO: 在这里写你的代码
    pass

def Entry1_change(event=None):
    """输入框「Entry1」的 内容改变 事件"""
    # TODO: 在这里写你的代码
    pass

def Combo1_change(event=None):
    """下拉框「Combo1」的 选择改变 事件"""
    # TODO: 在这里写你的代码
    pass

def Timer1_tick(event=None):
    """定时器「Timer1」的 定时触发 事件"""
    # TODO: 在这里写你的代码
    pass

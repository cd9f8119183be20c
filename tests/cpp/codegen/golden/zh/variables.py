# -*- coding: utf-8 -*-
# 变量定义（由 Kelo 的「变量」面板生成，保存时会覆盖本文件）
# 在事件代码中这样使用：
#     import variables as v
#     v.score = v.score + 1

import Fun

# 分数
score: int = 10
names: list = ["a", "b"]
ok: bool = True
# line1 line2
hack: str = "x"

# ==========================================================
# 元素变量（选中控件后在右侧「变量」页添加）
# 赋值请用 set_xxx(...)，勾选了“同步显示”的变量会自动更新控件文字
# ==========================================================

# ---- Button1（Button）----
# 点击次数
count = 12

def set_count(value):
    """设置 count，并同步显示到 Button1 上。"""
    global count
    count = value
    Fun.AddUserData("Form1", "Button1", "count", "int", value, 1)


# -*- coding: utf-8 -*-
# ==========================================================
# DeptAdd 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 添加院系。
# ==========================================================
import Fun
import variables as v
import student_data

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "DeptAdd"


def dept_add_load(event=None):
    """窗体 DeptAdd 载入时执行"""
    student_data.ensure(Fun.get("Db2"))
    Fun.focus("Entry3")


def Button3_click(event=None):
    """保存院系"""
    name = Fun.get_text("Entry3").strip()
    note = Fun.get_text("Entry4").strip()
    if not name:
        Fun.set_text("Label9", "院系名称不能为空")
        return
    try:
        Fun.get("Db2").execute("INSERT INTO dept(name, note) VALUES (?, ?)", (name, note))
    except Exception as e:
        Fun.set_text("Label9", "保存失败（是不是重名了？）：%s" % e)
        return
    Fun.set_text("Entry3", "")
    Fun.set_text("Entry4", "")
    Fun.set_text("Label9", "已添加院系：" + name)

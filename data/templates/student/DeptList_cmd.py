# -*- coding: utf-8 -*-
# ==========================================================
# DeptList 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 院系列表。
# ==========================================================
import Fun
import variables as v
import student_data

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "DeptList"


def refresh():
    Fun.clear_rows("Table1")
    for row in Fun.get("Db3").query("SELECT id, name, note FROM dept ORDER BY id"):
        Fun.add_row("Table1", row)


def dept_list_load(event=None):
    """窗体 DeptList 载入时执行"""
    student_data.ensure(Fun.get("Db3"))
    refresh()


def Button4_click(event=None):
    """刷新"""
    refresh()


def Button5_click(event=None):
    """删除选中的院系"""
    row = Fun.get_selected_row("Table1")
    if not row:
        Fun.warn("先选中一行")
        return
    if Fun.ask("确定删除院系「%s」吗？" % row[1]):
        Fun.get("Db3").execute("DELETE FROM dept WHERE id = ?", (row[0],))
        refresh()

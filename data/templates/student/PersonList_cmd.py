# -*- coding: utf-8 -*-
# ==========================================================
# PersonList 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 学生列表。
# ==========================================================
import Fun
import variables as v
import student_data

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "PersonList"


def refresh():
    Fun.clear_rows("Table2")
    for row in Fun.get("Db5").query("SELECT no, name, gender, dept FROM student ORDER BY no"):
        Fun.add_row("Table2", row)


def person_list_load(event=None):
    """窗体 PersonList 载入时执行"""
    student_data.ensure(Fun.get("Db5"))
    refresh()


def Button7_click(event=None):
    """刷新"""
    refresh()


def Button8_click(event=None):
    """删除选中的学生（连同成绩）"""
    row = Fun.get_selected_row("Table2")
    if not row:
        Fun.warn("先选中一行")
        return
    if Fun.ask("确定删除学生「%s」和他的成绩吗？" % row[1]):
        db = Fun.get("Db5")
        db.execute("DELETE FROM result WHERE no = ?", (row[0],))
        db.execute("DELETE FROM student WHERE no = ?", (row[0],))
        refresh()

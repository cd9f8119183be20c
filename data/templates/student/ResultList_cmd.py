# -*- coding: utf-8 -*-
# ==========================================================
# ResultList 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 成绩查询。
# ==========================================================
import Fun
import variables as v
import student_data

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "ResultList"


def show(no=""):
    sql = ("SELECT r.no, s.name, r.course, r.score FROM result r "
           "LEFT JOIN student s ON s.no = r.no")
    args = ()
    if no:
        sql += " WHERE r.no = ?"
        args = (no,)
    rows = Fun.get("Db7").query(sql + " ORDER BY r.no, r.course", args)
    Fun.clear_rows("Table3")
    for row in rows:
        Fun.add_row("Table3", row)
    if rows:
        average = sum(r[3] or 0 for r in rows) / len(rows)
        Fun.set_text("Label25", "共 %d 条，平均分 %.1f" % (len(rows), average))
    else:
        Fun.set_text("Label25", "没有成绩记录")


def result_list_load(event=None):
    """窗体 ResultList 载入时执行"""
    student_data.ensure(Fun.get("Db7"))
    show()


def Button10_click(event=None):
    """按学号查询（不填就显示全部）"""
    show(Fun.get_text("Entry10").strip())

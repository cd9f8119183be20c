# -*- coding: utf-8 -*-
# ==========================================================
# ResultAdd 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 录入成绩。
# ==========================================================
import Fun
import variables as v
import student_data

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "ResultAdd"


def result_add_load(event=None):
    """窗体 ResultAdd 载入时执行"""
    student_data.ensure(Fun.get("Db6"))
    Fun.focus("Entry7")


def Button9_click(event=None):
    """保存成绩"""
    no = Fun.get_text("Entry7").strip()
    course = Fun.get_text("Entry8").strip()
    try:
        score = float(Fun.get_text("Entry9"))
    except ValueError:
        Fun.set_text("Label22", "成绩要填数字")
        return
    db = Fun.get("Db6")
    if not db.query("SELECT 1 FROM student WHERE no = ?", (no,)):
        Fun.set_text("Label22", "没有学号为 %s 的学生" % no)
        return
    if not course:
        Fun.set_text("Label22", "课程不能为空")
        return
    db.execute("INSERT INTO result(no, course, score) VALUES (?, ?, ?)", (no, course, score))
    Fun.set_text("Entry9", "")
    Fun.set_text("Label22", "已录入：%s %s %g" % (no, course, score))

# -*- coding: utf-8 -*-
# ==========================================================
# PersonAdd 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 添加学生。
# ==========================================================
import Fun
import variables as v
import student_data

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "PersonAdd"


def person_add_load(event=None):
    """窗体 PersonAdd 载入时执行"""
    db = Fun.get("Db4")
    student_data.ensure(db)
    Fun.clear_items("Combo2")
    for (name,) in db.query("SELECT name FROM dept ORDER BY id"):
        Fun.add_item("Combo2", name)
    Fun.focus("Entry5")


def Button6_click(event=None):
    """保存学生"""
    no = Fun.get_text("Entry5").strip()
    name = Fun.get_text("Entry6").strip()
    gender = Fun.get_text("Combo1")
    dept = Fun.get_text("Combo2")
    if not no or not name:
        Fun.set_text("Label16", "学号和姓名都要填")
        return
    try:
        Fun.get("Db4").execute("INSERT INTO student(no, name, gender, dept) VALUES (?, ?, ?, ?)",
                               (no, name, gender, dept))
    except Exception as e:
        Fun.set_text("Label16", "保存失败（学号重复？）：%s" % e)
        return
    Fun.set_text("Entry5", "")
    Fun.set_text("Entry6", "")
    Fun.set_text("Label16", "已添加学生：" + name)

# -*- coding: utf-8 -*-
# ==========================================================
# MainFrame 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 主界面：左边菜单切换右边的业务页面。
# ==========================================================
import Fun
import variables as v
import student_data

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "MainFrame"

# 菜单文字 -> 要装进右边容器的页面（窗体名）
PAGES = {
    "添加院系": "DeptAdd",
    "院系列表": "DeptList",
    "添加学生": "PersonAdd",
    "学生列表": "PersonList",
    "录入成绩": "ResultAdd",
    "成绩列表": "ResultList",
}


def show_page(title):
    page = PAGES.get(title)
    if page:
        Fun.LoadUIInWidget(uiName, "Frame1", page)


def main_frame_load(event=None):
    """窗体 MainFrame 载入时执行"""
    student_data.ensure(Fun.get("Db1"))
    show_page("院系列表")


def Menu1_select(key=None):
    """点左边菜单：换页面（一级菜单只是展开 / 收起）"""
    show_page(key)

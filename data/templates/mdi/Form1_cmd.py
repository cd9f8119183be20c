# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 多文档编辑器：左边是文件夹里的 .py 文件，点一下打开，可以保存、运行、打包。
# ==========================================================
import os
import subprocess
import sys

import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"

folder = ""        # 打开的文件夹
current_file = ""  # 正在编辑的文件
opened = {}        # 文件名 -> 未保存的文本（切换文件时不丢修改）


def show_output(text):
    Fun.set_text("Text2", text)


def load_folder(path):
    global folder
    folder = path
    Fun.clear_nodes("Tree1")
    root = os.path.basename(path) or path
    Fun.add_node("Tree1", root)
    for name in sorted(os.listdir(path)):
        if name.endswith(".py"):
            Fun.add_node("Tree1", name, parent=root)
    show_output("已打开文件夹：" + path)


def remember_current():
    if current_file:
        opened[current_file] = Fun.get_text("Text1")


def open_in_editor(name):
    global current_file
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        return
    remember_current()
    current_file = name
    text = opened.get(name)
    if text is None:
        try:
            text = Fun.read_text(path)
        except OSError as e:
            Fun.error("打不开 %s：%s" % (name, e))
            return
    Fun.set_text("Text1", text)
    Fun.set_title("多文档编辑器 - " + name)


def run(args, timeout):
    try:
        done = subprocess.run(args, cwd=folder, capture_output=True, text=True, timeout=timeout,
                              encoding="utf-8", errors="replace")
        return done.returncode, done.stdout + done.stderr
    except subprocess.TimeoutExpired:
        return -1, "超时，已停止。"
    except OSError as e:
        return -1, str(e)


def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    here = os.path.dirname(os.path.abspath(__file__))
    load_folder(here)


def Button1_click(event=None):
    """打开文件夹"""
    path = Fun.choose_dir("选择代码文件夹")
    if path:
        opened.clear()
        load_folder(path)


def Button2_click(event=None):
    """保存当前文件"""
    if not current_file:
        Fun.warn("先在左边选一个文件")
        return
    Fun.write_text(os.path.join(folder, current_file), Fun.get_text("Text1"))
    opened.pop(current_file, None)
    show_output("已保存 " + current_file)


def Button3_click(event=None):
    """保存并运行当前文件"""
    if not current_file:
        Fun.warn("先在左边选一个文件")
        return
    Button2_click()
    code, output = run([sys.executable, current_file], 60)
    show_output(output or "（运行结束，返回值 %s）" % code)


def Button4_click(event=None):
    """用 PyInstaller 把当前文件打包成一个可执行文件"""
    if not current_file:
        Fun.warn("先在左边选一个文件")
        return
    Button2_click()
    show_output("正在打包，请稍等……")
    Fun.root.update()
    code, output = run([sys.executable, "-m", "PyInstaller", "-F", "--noconfirm", current_file], 600)
    if code == 0:
        show_output("打包完成，文件在 dist 文件夹里。\n\n" + output[-2000:])
    elif "No module named PyInstaller" in output:
        show_output("没有安装 PyInstaller，先执行：pip install pyinstaller")
    else:
        show_output("打包失败：\n" + output[-3000:])


def Tree1_select(event=None):
    """点文件树：打开选中的文件"""
    name = Fun.get_selected_node("Tree1")
    if name.endswith(".py"):
        open_in_editor(name)

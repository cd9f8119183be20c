# -*- coding: utf-8 -*-
# ==========================================================
# Form1 的事件代码 —— 这部分是你自己的代码，Kelo 保存时不会覆盖已存在的函数。
# 一个最简单的代码编辑器：新建、打开、保存 Python 文件，并运行它看输出。
# ==========================================================
import os
import subprocess
import sys
import tempfile

import Fun
import variables as v

# 当前窗体名：老写法 Fun.xxx(uiName, ...) 直接用这个
uiName = "Form1"

# 正在编辑的文件（还没保存过时为空）
current_file = ""


def set_status(text):
    Fun.set_title("单文档编辑器 - " + (os.path.basename(current_file) if current_file else "未命名") + text)


def form1_load(event=None):
    """窗体 Form1 载入时执行"""
    Fun.set_text("Text1", 'print("你好，Kelo！")\n')
    set_status("")


def new_file():
    global current_file
    current_file = ""
    Fun.set_text("Text1", "")
    Fun.set_text("Text2", "")
    set_status("")


def open_file():
    global current_file
    path = Fun.open_file("打开 Python 文件", [("Python 文件", "*.py"), ("所有文件", "*.*")])
    if not path:
        return
    try:
        Fun.set_text("Text1", Fun.read_text(path))
    except OSError as e:
        Fun.error("打不开文件：%s" % e)
        return
    current_file = path
    set_status("")


def save_file(ask_name=False):
    """保存到当前文件；还没有文件名（或选了另存为）时先问保存位置。保存成功返回 True。"""
    global current_file
    path = current_file
    if ask_name or not path:
        path = Fun.save_file("保存 Python 文件", ".py")
        if not path:
            return False
    try:
        Fun.write_text(path, Fun.get_text("Text1"))
    except OSError as e:
        Fun.error("保存失败：%s" % e)
        return False
    current_file = path
    set_status("（已保存）")
    return True


def run_code():
    """把编辑区的代码交给 Python 运行，输出显示在下面。"""
    code = Fun.get_text("Text1")
    with tempfile.NamedTemporaryFile("w", suffix=".py", delete=False, encoding="utf-8") as f:
        f.write(code)
        script = f.name
    try:
        done = subprocess.run([sys.executable, script], capture_output=True, text=True, timeout=30,
                              encoding="utf-8", errors="replace",
                              cwd=os.path.dirname(current_file) or None)
        output = done.stdout + done.stderr
        if not output:
            output = "（程序运行结束，没有输出）"
    except subprocess.TimeoutExpired:
        output = "运行超过 30 秒，已停止。"
    finally:
        os.remove(script)
    Fun.set_text("Text2", output)


def Button1_click(event=None):
    """新建"""
    new_file()


def Button2_click(event=None):
    """打开"""
    open_file()


def Button3_click(event=None):
    """保存"""
    save_file()


def Button4_click(event=None):
    """运行"""
    run_code()


def Form1_m_new_click(event=None):
    new_file()


def Form1_m_open_click(event=None):
    open_file()


def Form1_m_save_click(event=None):
    save_file()


def Form1_m_saveas_click(event=None):
    save_file(ask_name=True)


def Form1_m_exit_click(event=None):
    Fun.root.destroy()


def Form1_m_cut_click(event=None):
    Fun.get("Text1").event_generate("<<Cut>>")


def Form1_m_copy_click(event=None):
    Fun.get("Text1").event_generate("<<Copy>>")


def Form1_m_paste_click(event=None):
    Fun.get("Text1").event_generate("<<Paste>>")


def Form1_m_run_click(event=None):
    run_code()


def Form1_m_about_click(event=None):
    Fun.info("单文档编辑器\n用 Kelo 做的示例程序：编辑、保存、运行 Python 代码。", "关于")

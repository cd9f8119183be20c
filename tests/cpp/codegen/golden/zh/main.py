# -*- coding: utf-8 -*-
# ==========================================================
# Kelo 项目：Demo
# 运行方式：在工程目录执行  python main.py
# 本文件由 Kelo 自动生成（保存会覆盖）。
# ==========================================================

import tkinter as tk

import Fun
import theme
from Demo import build_form1


def main():
    root = tk.Tk()
    root.title("演示 \"quoted\" 程序")
    root.geometry("640x420")
    root.configure(bg="#f8f9fa")
    root.minsize(320, 240)
    root.resizable(True, True)
    root.bind("<Escape>", lambda _e: root.destroy())   # ESC 关闭
    Fun.root = root
    theme.apply(root)   # 应用皮肤（theme.py）
    try:
        from _appicon import apply_icon
        apply_icon(root)
    except Exception:
        pass

    build_form1(root)

    root.mainloop()


if __name__ == "__main__":
    main()

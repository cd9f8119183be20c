# -*- coding: utf-8 -*-
# ==========================================================
# 本文件由 Kelo 自动生成，重新保存会覆盖，请不要在这里写业务代码。
# 窗体：Form1    界面设计师 ↔ 代码一一对应
# 事件代码请写在 Demo_cmd.py（同目录，一一对应）
# ==========================================================

import tkinter as tk
from tkinter import ttk

import Fun
import variables as v
import Demo_cmd as ev


def build_form1(root):
    """构建窗体 Form1 的内容到主窗口，返回窗体容器。"""
    _prev_form = Fun.set_form("Form1")
    form = tk.Frame(root, bg="#f8f9fa")
    form.place(x=0, y=0, relwidth=1, relheight=1)
    Fun.register("form1", form)
    # ---- 菜单栏 ----
    menubar = tk.Menu(form)
    menubar_m1 = tk.Menu(menubar, tearoff=0)
    menubar_m1.add_command(label="打开", accelerator="Ctrl+O", command=lambda: ev.Form1_m2_click())
    form.bind_all("<Control-o>", lambda _e: ev.Form1_m2_click())
    menubar_m1.add_separator()
    menubar_m1.add_checkbutton(label="自动保存", accelerator="Ctrl+Shift+S", command=lambda: ev.Form1_m4_click())
    form.bind_all("<Control-Shift-S>", lambda _e: ev.Form1_m4_click())
    menubar_m1.add_command(label="缩放", accelerator="Ctrl+/", command=lambda: ev.Form1_m5_click())
    form.bind_all("<Control-slash>", lambda _e: ev.Form1_m5_click())
    menubar.add_cascade(label="文件", menu=menubar_m1)
    menubar.add_command(label="关于", accelerator="F1", command=lambda: ev.Form1_m6_click())
    form.bind_all("<F1>", lambda _e: ev.Form1_m6_click())
    form.winfo_toplevel().config(menu=menubar)
    # 窗口关闭事件（在 Demo_cmd.py 中实现；函数里要真关窗口请写 Fun.root.destroy()）
    root.protocol("WM_DELETE_WINDOW", lambda: ev.form1_close())
    # 窗口按键按下：用 event.keysym 判断具体按键（Up/Down/Left/Right/Return/Escape…）
    form.winfo_toplevel().bind("<KeyPress>", lambda e: ev.form1_keydown(e), add="+")
    _radio_grp_1 = tk.StringVar(value="")
    Fun.register_var("_radio_grp_1", _radio_grp_1)
    # ---- 标签 · Label1 ----
    Label1 = tk.Label(form, text="他说：\"你好\" \\ 路径 C:\\new\n第二行 \"\"\" 结束\"", bg="#f8f9fa", fg="#16202f", font=("Microsoft YaHei UI", 11), anchor="w", relief="flat", borderwidth=0)
    Label1.place(x=20, y=20, width=300, height=28)
    Fun.register("Label1", Label1)

    # ---- 按钮 · Button1 ----
    Button1 = tk.Button(form, text="确定", bg="#e9eef6", fg="#16202f", activebackground="#dbe6f5", activeforeground="#16202f", font=("Microsoft YaHei UI", 11), anchor="center", relief="raised", borderwidth=1, command=lambda: ev.Button1_click())
    Button1.bind("<Enter>", lambda e: ev.Button1_enter(e), add="+")
    Button1.place(x=20, y=60, width=120, height=36)
    Fun.register("Button1", Button1)
    Fun.tip("Button1", "点我")

    # ---- 输入框 · Entry1 ----
    Entry1 = ttk.Entry(form, style="Ro_Entry1.TEntry", font=("Microsoft YaHei UI", 11), justify="left")
    Entry1.insert(0, "初始")
    Entry1_ro = ttk.Style()
    Entry1_ro.configure("Ro_Entry1.TEntry", fieldbackground="#f2f4f7")
    Entry1_ro.map("Ro_Entry1.TEntry", fieldbackground=[("readonly", "#f2f4f7")])
    Entry1.configure(state="readonly")
    Entry1.bind("<KeyRelease>", lambda e: ev.Entry1_change(e), add="+")
    Entry1.place(relx=0.5, y=60, relwidth=0.4, height=32)
    Fun.register("Entry1", Entry1)

    # ---- 单选框 · Radio1 ----
    Radio1 = tk.Radiobutton(form, text="男", variable=_radio_grp_1, value="m", bg="#f8f9fa", fg="#16202f", font=("Microsoft YaHei UI", 11), activebackground="#f8f9fa", selectcolor="#dbe8ff", anchor="w")
    _radio_grp_1.set("m")
    Radio1.place(x=20, y=110, width=100, height=28)
    Fun.register("Radio1", Radio1)

    # ---- 单选框 · Radio2 ----
    Radio2 = tk.Radiobutton(form, text="女", variable=_radio_grp_1, value="f", bg="#f8f9fa", fg="#16202f", font=("Microsoft YaHei UI", 11), activebackground="#f8f9fa", selectcolor="#dbe8ff", anchor="w")
    Radio2.place(x=130, y=110, width=100, height=28)
    Fun.register("Radio2", Radio2)

    # ---- 下拉框 · Combo1 ----
    Combo1 = ttk.Combobox(form, values=["a", "b", "c"], state="readonly", font=("Microsoft YaHei UI", 11))
    Combo1.set("c")
    Combo1.bind("<<ComboboxSelected>>", lambda e: ev.Combo1_change(e), add="+")
    Combo1.place(x=20, y=150, width=180, height=32)
    Fun.register("Combo1", Combo1)

    # ---- 分组框 · Group1 ----
    Group1 = tk.LabelFrame(form, text="分组", bg="#f7f7f7", fg="#333333", relief="groove", borderwidth=1)
    Group1.place(x=260, y=150, width=300, height=200)
    Fun.register("Group1", Group1)

    # ---- 列表 · List1 ----
    List1 = tk.Listbox(Group1, bg="#ffffff", fg="#16202f", relief="solid", borderwidth=1, font=("Microsoft YaHei UI", 11), selectmode="browse", selectbackground="#dbe8ff", selectforeground="#16202f")
    List1.insert("end", "一")
    List1.insert("end", "二")
    List1.insert("end", "三")
    List1.selection_clear(0, "end")
    List1.selection_set(1)
    List1.see(1)
    List1_vsb = tk.Scrollbar(Group1, orient="vertical", width=14, command=List1.yview)
    List1.configure(yscrollcommand=List1_vsb.set)
    List1_hsb = tk.Scrollbar(Group1, orient="horizontal", command=List1.xview)
    List1.configure(xscrollcommand=List1_hsb.set)
    List1.bind("<Double-Button-1>", lambda e: ev.Button1_click(e), add="+")
    List1.place(x=9, y=11, width=186, height=106)
    Fun.register("List1", List1)
    List1_vsb.place(x=195, y=11, width=14, height=106)
    List1_hsb.place(x=9, y=117, width=186, height=14)

    # ---- 定时器 · Timer1 ----
    Timer1 = Fun.Timer(form, 500)
    Timer1.callback = lambda: ev.Timer1_tick()
    Timer1.start()   # 每 500 毫秒触发一次
    Fun.register("Timer1", Timer1)

    # 控件变量：登记进 Fun 的数据层（勾了“同步显示”的会把初始值刷到控件上，
    # 事件里 Fun.set_user_data(...) 赋值也会同步显示）
    Fun.AddUserData("Form1", "Button1", "count", "int", 12, 1)
    # 窗体载入事件（在 Demo_cmd.py 中实现）
    ev.form1_load()
    Fun.set_form(_prev_form)
    return form



# -*- coding: utf-8 -*-
# ==========================================================
# 本文件由 Kelo 自动生成，重新保存会覆盖，请不要在这里写业务代码。
# 窗体：LoginForm    界面设计师 ↔ 代码一一对应
# 事件代码请写在 LoginForm_cmd.py（同目录，一一对应）
# ==========================================================

import tkinter as tk
from tkinter import ttk

import Fun
import variables as v
import LoginForm_cmd as ev


def build_login_form(parent):
    """构建窗体 LoginForm 的内容到parent 里（用于嵌入/自定义标题栏），返回窗体容器。"""
    _prev_form = Fun.set_form("LoginForm")
    form = tk.Frame(parent, bg="#ffffff")
    form.place(x=0, y=0, relwidth=1, relheight=1)
    Fun.register("login_form", form)
    # 状态栏固定贴底：内容区高度扣掉底部那一条，窗口缩放时两者不会重叠
    _content = tk.Frame(form, bg="#ffffff")
    _content.place(x=0, y=0, relwidth=1, height=max(1, 300 - 24))
    def _fit_content(_e=None):
        _content.place_configure(height=max(1, form.winfo_height() - 24))
    form.bind("<Configure>", _fit_content, add="+")
    # ---- 多行文本 · Text1 ----
    Text1 = tk.Text(_content, wrap="word", bg="#ffffff", relief="solid", borderwidth=1, font=("Microsoft YaHei UI", 11), padx=2, pady=2)
    Text1.insert("1.0", "多行\n文本")
    Text1_menu = tk.Menu(Text1, tearoff=0)
    Text1_menu.add_command(label="复制全部", command=lambda: (Text1.clipboard_clear(), Text1.clipboard_append(Text1.get("1.0", "end-1c"))))
    Text1_menu.add_command(label="全选", command=lambda: Text1.tag_add("sel", "1.0", "end"))
    Text1.bind("<Button-3>", lambda e: Text1_menu.tk_popup(e.x_root, e.y_root))
    Text1_vsb = tk.Scrollbar(_content, orient="vertical", width=14, command=Text1.yview)
    Text1.configure(yscrollcommand=Text1_vsb.set)
    Text1.place(x=10, y=10, relwidth=0.5, width=-14, height=100)
    Fun.register("Text1", Text1)
    Text1_vsb.place(relx=0.5, x=-4, y=10, width=14, height=100)

    # ---- 表格 · Table1 ----
    Table1 = ttk.Treeview(_content, columns=("姓名",), show="headings", height=3, selectmode="browse")
    Table1.tag_configure("kelo_row_even", background="#ffffff")
    Table1.tag_configure("kelo_row_odd", background="#f2f5fa")

    def _kelo_stripe_Table1(_parent=""):
        # 隔行底色：每一层按序号交替，别的 tag 保留
        for _k, _item in enumerate(Table1.get_children(_parent)):
            _tags = [t for t in Table1.item(_item, "tags") if not str(t).startswith("kelo_row_")]
            _tags.append("kelo_row_even" if _k % 2 == 0 else "kelo_row_odd")
            Table1.item(_item, tags=_tags)
            _kelo_stripe_Table1(_item)

    _kelo_insert_Table1 = Table1.insert

    def _kelo_insert_striped_Table1(*args, **kwargs):
        _iid = _kelo_insert_Table1(*args, **kwargs)
        _kelo_stripe_Table1()
        try:
            Table1.after_idle(getattr(Table1, "_kelo_grid_draw", lambda: None))
        except Exception:
            pass
        return _iid

    Table1.insert = _kelo_insert_striped_Table1
    for _col in ("姓名",):
        Table1.heading(_col, text=_col)
    for _i, _col in enumerate(("姓名",)):
        Table1.column(_col, width=372, anchor="w", stretch=True)
    Table1.bind("<<TreeviewSelect>>", lambda e: ev.Table1_select(e), add="+")
    Table1.place(x=10, y=120, width=380, height=120)
    Fun.register("Table1", Table1)
    # 表格线：盖一层画布画格线，品红是透明键色（Windows 分层窗口），其它系统上不画
    Table1_grid = tk.Canvas(Table1, bg="#ff00ff", highlightthickness=0, bd=0)
    Table1_grid.place(x=0, y=0, relwidth=1, relheight=1)
    Table1_grid_state = [False, False]

    def _kelo_grid_layer_Table1():
        try:
            import ctypes
            _user32 = ctypes.windll.user32
            _hwnd = Table1_grid.winfo_id()
            _user32.SetWindowLongW(_hwnd, -20, _user32.GetWindowLongW(_hwnd, -20) | 0x80000)
            _user32.SetLayeredWindowAttributes(_hwnd, 0xFF00FF, 0, 1)
            return True
        except Exception:
            return False

    def _kelo_grid_draw_Table1(_tries=0):
        if not Table1_grid_state[0]:
            Table1_grid_state[0] = True
            Table1_grid_state[1] = _kelo_grid_layer_Table1()
            if not Table1_grid_state[1]:
                Table1_grid.place_forget()
        if not Table1_grid_state[1]:
            return
        _rows = Table1.get_children("")
        _first = Table1.bbox(_rows[0]) if _rows else None
        if Table1_grid.winfo_width() <= 1 or not _first:
            if _tries < 30:
                Table1.after(50, lambda: _kelo_grid_draw_Table1(_tries + 1))
            return
        Table1_grid.delete("kelo_grid")
        _cw = Table1_grid.winfo_width()
        _ch = Table1_grid.winfo_height()
        for _row in _rows:
            _box = Table1.bbox(_row)
            if _box:
                _y = _box[1] + _box[3] - 1
                Table1_grid.create_line(0, _y, _cw, _y, fill="#cbd5e1", width=1, tags="kelo_grid")
        _x = 0
        for _name in list(Table1["columns"])[:-1]:
            _cell = Table1.bbox(_rows[0], _name)
            _x = _cell[0] + _cell[2] if _cell else _x + int(Table1.column(_name, "width"))
            Table1_grid.create_line(_x, _first[1], _x, _ch, fill="#cbd5e1", width=1, tags="kelo_grid")

    def _kelo_grid_click_Table1(e, _then=None):
        # 点在格线层上：选中并聚焦那一行，双击和右键再转给表格本身
        _row = Table1.identify_row(e.y)
        if _row:
            Table1.selection_set(_row)
            Table1.focus(_row)
        Table1.focus_set()
        if _then:
            Table1.event_generate(_then, x=e.x, y=e.y)

    Table1_grid.bind("<Button-1>", lambda e: _kelo_grid_click_Table1(e))
    Table1_grid.bind("<Double-Button-1>", lambda e: _kelo_grid_click_Table1(e, "<Double-Button-1>"))
    Table1_grid.bind("<Button-3>", lambda e: _kelo_grid_click_Table1(e, "<Button-3>"))
    Table1._kelo_grid_draw = lambda: _kelo_grid_draw_Table1()
    Table1.bind("<Configure>", lambda e: Table1.after_idle(Table1._kelo_grid_draw), add="+")
    Table1.bind("<B1-Motion>", lambda e: Table1.after_idle(Table1._kelo_grid_draw), add="+")
    Table1.bind("<ButtonRelease-1>", lambda e: Table1.after_idle(Table1._kelo_grid_draw), add="+")
    Table1.bind("<MouseWheel>", lambda e: Table1.after_idle(Table1._kelo_grid_draw), add="+")
    Table1.bind("<KeyPress>", lambda e: Table1.after_idle(Table1._kelo_grid_draw), add="+")
    _kelo_delete_Table1 = Table1.delete

    def _kelo_delete_redraw_Table1(*items):
        _kelo_delete_Table1(*items)
        try:
            Table1.after_idle(Table1._kelo_grid_draw)
        except Exception:
            pass

    Table1.delete = _kelo_delete_redraw_Table1
    Table1.after(80, Table1._kelo_grid_draw)

    # ---- 状态栏 · Status1 ----
    Status1 = tk.Label(form, text="就绪", bg="#f0f2f5", fg="#16202f", font=("Microsoft YaHei UI", 11), anchor="w", relief="sunken", borderwidth=1)
    Status1.place(x=0, rely=1, anchor="sw", relwidth=1, height=24)   # 状态栏固定贴底
    Fun.register("Status1", Status1)

    # 窗体载入事件（在 LoginForm_cmd.py 中实现）
    ev.login_form_load()
    Fun.set_form(_prev_form)
    return form


def open_login_form():
    """打开窗体 LoginForm（独立窗口），返回窗口对象。"""
    win = tk.Toplevel(Fun.root)
    win.title("登录")
    win.geometry("400x300")
    win.configure(bg="#ffffff")
    win.resizable(False, False)
    Fun.register("login_form_win", win)
    build_login_form(win)
    # 窗口关闭事件（在 LoginForm_cmd.py 中实现；函数里要真关窗口请写 win.destroy()）
    win.protocol("WM_DELETE_WINDOW", lambda: ev.login_form_close())
    return win



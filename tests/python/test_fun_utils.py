# Small utilities: validators, 1.x file functions, message box dispatch, dialog results, hover tips
# and the wrappers over the extension widgets.
import tkinter as tk

import pytest


@pytest.mark.parametrize("func, text, expected", [
    ("IsInt", "42", True), ("IsInt", " -7 ", True), ("IsInt", "4.2", False), ("IsInt", "", False),
    ("IsFloat", "4.2", True), ("IsFloat", "-.5e3", True), ("IsFloat", "1.", True), ("IsFloat", "nan", False),
    ("IsFloat", "1,5", False), ("IsNumeric", "12", True), ("IsNumeric", "x1", False),
    ("IsEmail", "a@b.cn", True), ("IsEmail", "a@b", False), ("IsEmail", "a.b@c", False),
    ("IsEmail", "a b@c.cn", False), ("IsEmail", "a@x@b.cn", True),
    ("IsMobilePhone", "13800138000", True), ("IsMobilePhone", "23800138000", False),
    ("IsMobilePhone", "1380013800", False),
])
def test_validators(fun, func, text, expected):
    assert getattr(fun, func)(text) is expected


def test_file_functions(fun, tmp_path):
    path = str(tmp_path / "a" / "note.txt")
    assert fun.CreateDir(str(tmp_path / "a")) is True
    assert fun.WriteToFile(path, "一") is True and fun.WriteToFile(path, "二", append=True) is True
    assert fun.ReadFromFile(path) == "一二" and fun.read_text(path) == "一二"
    assert fun.ReadFromFile(str(tmp_path / "none.txt")) is False
    assert fun.WriteToFile(str(tmp_path / "no" / "dir" / "x.txt"), "x") is False
    copy = str(tmp_path / "copy.txt")
    assert fun.CopyFile(path, copy) is True and fun.CheckExist(copy)
    assert fun.MoveFile(copy, copy + ".bak") is True and not fun.exists(copy)
    assert fun.DeleteFile(copy + ".bak") is True and fun.DeleteFile(copy + ".bak") is False
    assert fun.GetFileExtension(path) == ".txt"
    fun.write_text(path, 3)
    assert fun.read_text(path) == "3"
    assert fun.RunApplication(str(tmp_path / "no-such-program")) is False
    assert fun.rand_int(3, 3) == 3 and 1 <= fun.RandNumber(1, 2) <= 2 and fun.rand_int(5, 1) in range(1, 6)


@pytest.mark.parametrize("args, kwargs, box", [
    (("出错了",), {"type": "err"}, "showerror"),
    ((), {"text": "小心", "type": "warning"}, "showwarning"),
    (("你好",), {}, "showinfo"),
])
def test_message_box_dispatch(fun, monkeypatch, args, kwargs, box):
    from tkinter import messagebox
    shown = []
    for name in ("showerror", "showwarning", "showinfo"):
        monkeypatch.setattr(messagebox, name, lambda title, text, parent=None, n=name: shown.append((n, text)))
    fun.MessageBox(*args, **kwargs)
    assert shown == [(box, args[0] if args else kwargs["text"])]


def test_dialog_cancel_gives_empty_text(fun, monkeypatch):
    from tkinter import colorchooser, filedialog
    monkeypatch.setattr(filedialog, "askopenfilename", lambda **kw: ())
    monkeypatch.setattr(filedialog, "asksaveasfilename", lambda **kw: "")
    monkeypatch.setattr(colorchooser, "askcolor", lambda **kw: (None, None))
    assert fun.open_file() == "" and fun.OpenFile("ignored", 1) == ""
    assert fun.FileDialog("save").show() == "" and fun.choose_color() == ""
    seen = {}
    monkeypatch.setattr(filedialog, "askopenfilename", lambda **kw: seen.update(kw) or "/x/a.txt")
    assert fun.FileDialog("open").show() == "/x/a.txt"
    assert seen["title"] == "选择文件" and seen["filetypes"] == [("所有文件", "*.*")]


def test_hover_tip(fun, form, root):
    label = tk.Label(form, text="悬停")
    label.place(x=20, y=30, width=80, height=20)
    fun.register("Label1", label)
    fun.tip("Label1", "说明")
    fun.tip("Label1", "新说明")                          # updates the text, binds once
    root.update()
    label.event_generate("<Enter>")
    tip_window = label._kelo_tip[1]
    assert tip_window is not None and tip_window.winfo_children()[0].cget("text") == "新说明"
    label.event_generate("<Leave>")
    assert not tip_window.winfo_exists() and label._kelo_tip[1] is None


class Recorder:
    def __init__(self, answer):
        self.calls, self.answer = [], answer

    def __getattr__(self, method):
        return lambda *args: self.calls.append((method,) + args) or self.answer


@pytest.mark.parametrize("attr, call, expected_call", [
    ("mp", ("carousel_add", "C", "a.png", "t"), ("AddPage", "a.png", "t", -1)),
    ("mp", ("carousel_set", "C", 2), ("SetIndex", 2)),
    ("mp", ("carousel_play", "C"), ("Play", 2000)),
    ("menu", ("menu_add_child", "C", "文件", "保存"), ("AddChild", "文件", "保存", "", "")),
    ("menu", ("menu_open", "C", "k", False), ("SetOpen", "k", False)),
    ("menu", ("menu_key", "C"), ("GetSelected",)),
    ("nav", ("nav_add", "C", "首页", "home"), ("Add", "首页", "home")),
    ("nav", ("nav_set_text", "C", 0, "新"), ("SetText", 0, "新")),
])
def test_extension_wrappers_delegate(fun, form, attr, call, expected_call):
    holder = tk.Canvas(form)
    setattr(holder, attr, Recorder("answer"))
    fun.register("C", holder)
    assert getattr(fun, call[0])(*call[1:]) == "answer"
    assert getattr(holder, attr).calls == [expected_call]


def find_window(root, title):
    return next(w for w in root.winfo_children() if isinstance(w, tk.Toplevel) and w.title() == title)


def buttons(widget):
    for child in widget.winfo_children():
        if isinstance(child, tk.Button):
            yield child
        yield from buttons(child)


def test_pick_date_month_grid_and_choice(fun, form, root):
    from tkinter import ttk
    entry = ttk.Entry(form)
    entry.insert(0, "2024-12-10")
    fun.register("Date1", entry)
    assert fun.pick_date("Date1") == "2024-12-10"           # returns at once
    win = find_window(root, "选择日期")
    labels = [w.cget("text") for w in win.winfo_children()[0].winfo_children() if isinstance(w, tk.Label)]
    assert labels == ["2024 年 12 月"]
    next(b for b in buttons(win) if b.cget("text") == ">").invoke()   # December → January next year
    assert "2025 年 1 月" in [w.cget("text") for w in win.winfo_children()[0].winfo_children()
                              if isinstance(w, tk.Label)]
    next(b for b in buttons(win) if b.cget("text") == "15").invoke()
    assert entry.get() == "2025-01-15" and not win.winfo_exists()


def test_font_dialog_returns_choice_or_none(fun, root):
    def answer(text):
        win = find_window(root, "选择字体")
        next(b for b in buttons(win) if b.cget("text") == text).invoke()

    root.after(100, lambda: answer("确定"))
    assert fun.FontDialog(size=14).show() == ("Microsoft YaHei UI", 14)
    root.after(100, lambda: answer("取消"))
    assert fun.FontDialog().show() is None

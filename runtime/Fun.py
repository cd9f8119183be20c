# -*- coding: utf-8 -*-
# ==========================================================
# Fun.py —— Kelo 运行时公共函数（自动生成，请勿修改）
# 让事件代码可以方便地按名字访问界面上的控件。
# ==========================================================
import os
import re
import sys
import json
import math
import time
import zlib
import struct
import random
import shutil
import hashlib
import inspect
import tempfile
import functools
import importlib
import threading
import traceback
import tkinter as tk
from tkinter import ttk

# ---------------- 运行时状态 ----------------
root = None                 # 主窗口，main.py 里 Fun.root = root
_widgets = {}               # 名字 → 控件（所有窗体，后登记的覆盖先登记的）
_by_form = {}               # 窗体名 → {名字 → 控件}
_cur_form = ""              # 正在构建的窗体
_vars = {}                  # 名字 → tk 变量（复选框、开关、单选变量）
_place = {}                 # 名字 → 登记时的 place 参数（show 用来复原）
_images = {}                # 名字或画布图元 → PhotoImage（防止被回收）
_form_bg = {}               # 背景画布 → 当前背景状态
_form_bg_src = {}           # 背景画布 → 源图缓存
_embed_panes = {}           # (分隔面板, 窗体名) → 为它建的窗格
_paned_sashes = []          # [(分隔面板, 百分比)]，等第一次摆放
_data = {}                  # 控件名 → {键 → 值}
_user_data = {}             # (控件名, 数据名) → [值, 类型, 是否同步显示]
G_UserVarDict = {}          # 老代码还在用的空字典
_systray = None             # 托盘对象
_titlebar = None            # 自定义标题栏 {"root", "bar", "geom"}
_AI_AREA = None             # 运行时创建控件的区域 (x, y, w, h)
_AI_CURSOR = None           # 流式排版游标 [下一个 x, 下一个 y, 本行高度]
_AI_KIND_SIZE = {
    "Chart": (360, 250), "Table": (320, 200), "ListBox": (200, 180), "Label": (300, 28),
    "Text": (300, 140), "Button": (120, 36), "Entry": (220, 32), "ComboBox": (180, 32),
    "Frame": (300, 200), "LabelFrame": (300, 200), "Canvas": (300, 200), "Progress": (220, 24),
}
_IS_WIN = sys.platform.startswith("win")
_FONT_UI = "Microsoft YaHei UI"


def __getattr__(name):
    # 老代码里的全局名字按需给出
    if name in ("G_TKRoot", "G_Root", "G_RootWindow"):
        return root
    if name == "G_ResDir":
        return _res_roots()[0]
    if name == "G_ExeDir":
        return os.path.dirname(os.path.abspath(__file__))
    raise AttributeError("module 'Fun' has no attribute %r" % (name,))


def _root():
    """主窗口；没有设置 Fun.root 时用 tkinter 的默认主窗口。"""
    if root is not None:
        return root
    return getattr(tk, "_default_root", None)


def _alive(w):
    try:
        return bool(w.winfo_exists())
    except Exception:
        return False


def _num(value, default=0):
    """数字或数字文本 → 数字；别的都算 default。"""
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, (int, float)):
        return value
    try:
        text = str(value).strip()
        return int(text) if re.fullmatch(r"[+-]?\d+", text) else float(text)
    except Exception:
        return default


def _truthy(value):
    if isinstance(value, str):
        return value.strip().lower() in ("1", "true", "yes", "on")
    try:
        return bool(value)
    except Exception:
        return False


def _str(value):
    return "" if value is None else str(value)


def _same(a, b):
    """Tcl 变量值比较：文本相同，或数值相同（True 与 1 算相同）。"""
    if _str(a) == _str(b):
        return True
    try:
        return float(a) == float(b)
    except Exception:
        return False


# ---------------- 控件登记与查找 ----------------
_PLACE_KEYS = ("x", "y", "width", "height", "relx", "rely", "relwidth", "relheight", "anchor")


def _place_opts(widget):
    try:
        info = widget.place_info()
    except Exception:
        return {}
    opts = {}
    for key in _PLACE_KEYS:
        value = info.get(key)
        if value is None or str(value) == "":
            continue
        if key == "anchor":
            opts[key] = str(value)
            continue
        number = _num(str(value))
        if isinstance(number, float) and number.is_integer() and not key.startswith("rel"):
            number = int(number)
        if number:
            opts[key] = number
    return opts


def set_form(name):
    """把 name 设为当前窗体，返回之前的当前窗体。"""
    global _cur_form
    previous = _cur_form
    _cur_form = "" if name is None else str(name)
    return previous


def current_form():
    """当前窗体名。"""
    return _cur_form


def register(name, widget, form=None):
    """按名字登记控件（全局一份，所属窗体一份），并记下它的 place 参数。"""
    name = str(name)
    _widgets[name] = widget
    owner = form if form else _cur_form
    if owner:
        _by_form.setdefault(str(owner), {})[name] = widget
    _place[name] = _place_opts(widget)
    return widget


def register_var(name, var):
    """登记 tk 变量（复选框、开关、单选组）。"""
    _vars[str(name)] = var
    return var


def _form_table(uiName):
    if not uiName:
        return None
    table = _by_form.get(uiName)
    if table is not None:
        return table
    low = str(uiName).lower()
    for key, value in _by_form.items():
        if key.lower() == low:
            return value
    return None


def get(name, default=None, uiName=None):
    """按名字取控件：给了 uiName 就在那个窗体里找；否则先找当前窗体，再找最后登记的。"""
    if not isinstance(name, str):
        return name if name is not None else default
    if uiName:
        table = _form_table(uiName)
        if table is not None and name in table:
            return table[name]
        return default
    if _cur_form:
        table = _by_form.get(_cur_form)
        if table and name in table:
            return table[name]
    return _widgets.get(name, default)


def _g(name):
    """全局表查找；传进来的本身就是控件时直接用。"""
    if isinstance(name, str):
        return _widgets.get(name)
    if name is not None and hasattr(name, "configure"):
        return name
    return None


def _find(name, uiName=None):
    """给了 uiName 先在那个窗体里找，找不到再查全局表。"""
    if uiName and isinstance(name, str):
        table = _form_table(uiName)
        if table is not None and name in table:
            return table[name]
    return _g(name)


def get_element(name):
    """全局表里的控件。"""
    return _g(name)


def GetElement(uiName, elementName):
    """取控件（老写法）。"""
    return _g(elementName)


def GetElementName(uiName, elementName):
    """控件名（文本）。"""
    return _str(elementName)


# ---------------- 控件种类判断 ----------------
def _is_text(w):
    return isinstance(w, tk.Text)


def _is_combo(w):
    return isinstance(w, ttk.Combobox)


def _is_spin(w):
    return isinstance(w, (tk.Spinbox, ttk.Spinbox))


def _is_entry(w):
    return isinstance(w, (tk.Entry, ttk.Entry)) and not _is_combo(w) and not _is_spin(w)


def _is_list(w):
    return isinstance(w, tk.Listbox)


def _is_tree(w):
    return isinstance(w, ttk.Treeview)


def _is_check(w):
    return isinstance(w, (tk.Checkbutton, ttk.Checkbutton, KeloTransparentCheck))


def _is_radio(w):
    return isinstance(w, (tk.Radiobutton, ttk.Radiobutton, KeloTransparentRadio))


def _state(w):
    try:
        return str(w.cget("state"))
    except Exception:
        return ""


def _unlock(w):
    """把只读 / 禁用的控件临时切到 normal，返回复原函数。"""
    state = _state(w)
    if state in ("disabled", "readonly"):
        try:
            w.configure(state="normal")
            return lambda: w.configure(state=state)
        except Exception:
            pass
    try:
        if w.instate(["disabled"]):
            w.state(["!disabled"])
            return lambda: w.state(["disabled"])
    except Exception:
        pass
    return None


class _TclVar(object):
    """控件 variable 选项指向的 Tcl 变量。"""

    def __init__(self, widget, name):
        self.widget = widget
        self.name = name

    def get(self):
        try:
            return self.widget.getvar(self.name)
        except Exception:
            return ""

    def set(self, value):
        self.widget.setvar(self.name, value)


def _widget_var(w):
    try:
        var = w.cget("variable")
    except Exception:
        return None
    if hasattr(var, "get") and hasattr(var, "set"):
        return var
    name = _str(var)
    return _TclVar(w, name) if name else None


def _var_for(name, w):
    var = _vars.get(name) if isinstance(name, str) else None
    if var is not None:
        return var
    if _is_check(w) or _is_radio(w):
        return _widget_var(w)
    return None


def _check_on(name, w):
    var = _vars.get(name) if isinstance(name, str) else None
    if var is not None:
        try:
            return _truthy(var.get())
        except Exception:
            return False
    if isinstance(w, (KeloTransparentCheck, KeloTransparentRadio)):
        return w._selected()
    if isinstance(w, (tk.Checkbutton, tk.Radiobutton)):
        var = _widget_var(w)
        if var is None:
            return False
        on = w.cget("onvalue") if isinstance(w, tk.Checkbutton) else w.cget("value")
        return _same(var.get(), on)
    try:
        return bool(w.instate(["selected"]))
    except Exception:
        return False


# ---------------- 文本与取值 ----------------
def set_text(name, text, uiName=None):
    """设置控件文字：多行文本整段替换；输入框、下拉框、数字框替换内容；其余改 text。"""
    w = _find(name, uiName)
    if w is None:
        return
    text = _str(text)
    try:
        if _is_text(w):
            restore = _unlock(w)
            try:
                w.delete("1.0", "end")
                w.insert("1.0", text)
            finally:
                if restore:
                    restore()
        elif _is_combo(w):
            w.set(text)
        elif _is_entry(w) or _is_spin(w):
            # 只读的输入框切成可编辑，之后保持可编辑
            if _state(w) in ("readonly", "disabled"):
                w.configure(state="normal")
            w.delete(0, "end")
            w.insert(0, text)
        else:
            w.configure(text=text)
    except Exception as e:
        print("[Fun.set_text] %s %s" % (name, e))


def get_text(name, uiName=None):
    """取控件文字；取不到时返回 ""。"""
    w = _find(name, uiName)
    if w is None:
        return ""
    if _is_text(w):
        try:
            return w.get("1.0", "end").rstrip("\r\n")
        except Exception:
            return ""
    try:
        value = w.get()
        if value is not None and value != "":
            return value if isinstance(value, str) else str(value)
    except Exception:
        pass
    try:
        value = w.cget("text")
        if value is not None and str(value) != "":
            return str(value)
    except Exception:
        pass
    var = _var_for(name, w)
    if var is not None:
        try:
            return _str(var.get())
        except Exception:
            pass
    return ""


def set_value(name, value, uiName=None):
    """设置控件的值；只读 / 禁用的控件改完会切回原状态。"""
    w = _find(name, uiName)
    if w is None:
        return
    restore = None
    try:
        restore = _unlock(w)
        if _is_text(w):
            w.delete("1.0", "end")
            w.insert("1.0", _str(value))
        elif _is_list(w):
            lines = list(value) if isinstance(value, (list, tuple)) else _str(value).splitlines()
            w.delete(0, "end")
            for line in lines:
                w.insert("end", _str(line))
        elif _is_combo(w) or _is_spin(w) or isinstance(w, (tk.Scale, ttk.Scale)):
            w.set(value)
        elif _var_for(name, w) is not None:
            _var_for(name, w).set(value)
        elif isinstance(w, ttk.Progressbar):
            w.configure(value=float(_num(value)))
        else:
            w.delete(0, "end")
            w.insert(0, _str(value))
    except Exception:
        print("[Fun.set_value] 这个控件不支持这样设值：%s" % (name,))
    finally:
        if restore:
            try:
                restore()
            except Exception:
                pass


def get_value(name, uiName=None):
    """取控件的值：多行文本的内容、列表框选中的行、变量的值或 get()。"""
    w = _find(name, uiName)
    if w is None:
        return ""
    try:
        if _is_text(w):
            return w.get("1.0", "end-1c")
        if _is_list(w):
            return "\n".join(_str(w.get(i)) for i in w.curselection())
        var = _var_for(name, w)
        if var is not None:
            return var.get()
        return w.get()
    except Exception:
        return ""


def SetText(uiName, elementName, textValue=""):
    """设置控件文字（老写法）。"""
    set_text(elementName, textValue, uiName=uiName)


def GetText(uiName, elementName):
    """取控件文字（老写法）。"""
    if _find(elementName, uiName) is None:
        print("[Fun.GetText] 找不到控件：%s.%s" % (uiName, elementName))
        return ""
    return get_text(elementName, uiName=uiName)


def SetValue(uiName, elementName, value=""):
    """设置控件的值（老写法）。"""
    set_value(elementName, value, uiName=uiName)


def GetValue(uiName, elementName):
    """取控件的值（老写法）。"""
    return get_value(elementName, uiName=uiName)


def SetCurrentValue(uiName, elementName, value=""):
    """设置控件的值（老写法）。"""
    set_value(elementName, value, uiName=uiName)


def GetCurrentValue(uiName, elementName):
    """取控件的值（老写法）。"""
    return get_value(elementName, uiName=uiName)


def set_checked(name, checked=True):
    """勾选 / 取消勾选复选框或开关。"""
    w = _g(name)
    if w is None:
        return
    on = _truthy(checked)
    try:
        var = _vars.get(name) if isinstance(name, str) else None
        if var is not None:
            var.set(on)
        elif hasattr(w, "select") and hasattr(w, "deselect"):
            w.select() if on else w.deselect()
        else:
            w.state(["selected"] if on else ["!selected"])
    except Exception:
        pass


def is_checked(name):
    """是否勾选。"""
    w = _g(name)
    if w is None:
        return False
    return _check_on(name, w)


def get_current_index(name):
    """下拉框当前序号或列表框第一个选中行；没有时 -1。"""
    w = _g(name)
    try:
        if _is_combo(w):
            return int(w.current())
        if _is_list(w):
            sel = w.curselection()
            return int(sel[0]) if sel else -1
        if _is_tree(w):
            return get_selected_index(name)
    except Exception:
        pass
    return -1


def get_current_value(name):
    """单选：变量的值（整数）；复选：1 或 0；其余：当前序号。"""
    w = _g(name)
    if w is None:
        return -1
    low = _str(name).lower()
    try:
        if "radio" in low or _is_radio(w):
            var = _widget_var(w) or _var_for(name, w)
            try:
                return int(_num(var.get()) if var is not None else 0)
            except Exception:
                return 0
        if "check" in low or _is_check(w):
            return 1 if _check_on(name, w) else 0
    except Exception:
        return 0
    return get_current_index(name)


def set_current_value(name, value):
    """单选：选中它；复选：按 int(value) 勾选；其余：current(int(value))。"""
    w = _g(name)
    if w is None:
        return
    low = _str(name).lower()
    try:
        if "radio" in low or _is_radio(w):
            w.select()
        elif "check" in low or _is_check(w):
            set_checked(name, int(_num(value)) != 0)
        else:
            w.current(int(_num(value)))
    except Exception:
        print("[Fun] SetCurrentValue 失败")


def append_text(name, text):
    """在多行文本或输入框末尾追加文字。"""
    AppendText(None, name, text)


# ---------------- 显示、状态与位置 ----------------
def show(name, visible=True):
    """显示（按登记时的位置重新 place）或隐藏（place_forget，不占位置）。"""
    w = _g(name)
    if w is None:
        return
    try:
        if isinstance(w, (tk.Tk, tk.Toplevel)):
            w.deiconify() if visible else w.withdraw()
        elif visible:
            opts = _place.get(name) if isinstance(name, str) else None
            if opts:
                w.place(**opts)
        else:
            w.place_forget()
    except Exception:
        pass


def set_enabled(name, enabled=True):
    """启用 / 禁用控件。"""
    w = _g(name)
    if w is None:
        return
    try:
        w.configure(state="normal" if enabled else "disabled")
    except Exception:
        try:
            w.state(["!disabled"] if enabled else ["disabled"])
        except Exception:
            pass


def is_enabled(name):
    """控件是否可用。"""
    w = _g(name)
    if w is None:
        return False
    if _state(w) == "disabled":
        return False
    try:
        return not w.instate(["disabled"])
    except Exception:
        return True


def focus(name):
    """让控件获得键盘焦点。"""
    w = _g(name)
    try:
        w.focus_set()
    except Exception:
        pass


def tip(name, text):
    """鼠标悬停提示。"""
    w = _g(name)
    if w is None:
        return
    first = getattr(w, "_kelo_tip", None) is None
    try:
        w._kelo_tip = [_str(text), None]
    except Exception:
        return
    if not first:
        return

    def enter(_e=None):
        leave()
        state = getattr(w, "_kelo_tip", None)
        if not state or not state[0]:
            return
        try:
            win = tk.Toplevel(w)
            win.overrideredirect(True)
            try:
                win.attributes("-topmost", True)
            except Exception:
                pass
            tk.Label(win, text=state[0], bg="#2b3445", fg="#ffffff", padx=8, pady=4,
                     font=(_FONT_UI, 9), justify="left").pack()
            win.geometry("+%d+%d" % (w.winfo_rootx() + 12, w.winfo_rooty() + w.winfo_height() + 4))
            state[1] = win
        except Exception:
            pass

    def leave(_e=None):
        state = getattr(w, "_kelo_tip", None)
        if state and state[1] is not None:
            try:
                state[1].destroy()
            except Exception:
                pass
            state[1] = None

    try:
        w.bind("<Enter>", enter, add="+")
        w.bind("<Leave>", leave, add="+")
        w.bind("<Destroy>", leave, add="+")
    except Exception:
        pass


def _axis(value):
    """位置值：整数或数字文本是像素，Python 小数是父容器的比例。"""
    if isinstance(value, float):
        return "rel", value
    if isinstance(value, bool):
        return "px", int(value)
    if isinstance(value, int):
        return "px", value
    number = _num(value, 0)
    return "px", int(number)


def _place_pair(opts, px_key, rel_key, value, minimum=None):
    kind, number = _axis(value)
    if kind == "rel":
        opts[rel_key] = number
        opts[px_key] = 0
    else:
        opts[px_key] = max(minimum, number) if minimum is not None else number
        opts[rel_key] = 0


def _place_update(name, w, opts):
    w.place_configure(**opts)
    if isinstance(name, str):
        record = dict(_place.get(name) or {})
        record.update(opts)
        _place[name] = dict((k, v) for k, v in record.items() if v)


def SetElementXY(uiName, elementName, x=0, y=0):
    """移动控件（像素或比例）。"""
    w = _g(elementName)
    if w is None:
        return
    opts = {}
    _place_pair(opts, "x", "relx", x)
    _place_pair(opts, "y", "rely", y)
    try:
        _place_update(elementName, w, opts)
    except Exception:
        pass


def SetElementWH(uiName, elementName, w=0, h=0):
    """改控件大小（像素至少 1，或比例）。"""
    widget = _g(elementName)
    if widget is None:
        return
    opts = {}
    _place_pair(opts, "width", "relwidth", w, 1)
    _place_pair(opts, "height", "relheight", h, 1)
    try:
        _place_update(elementName, widget, opts)
    except Exception:
        pass


def SetElementXYWH(uiName, elementName, x=0, y=0, w=0, h=0):
    """同时改位置和大小。"""
    SetElementXY(uiName, elementName, x, y)
    SetElementWH(uiName, elementName, w, h)


def GetElementXYWH(uiName, elementName):
    """控件当前的 (x, y, 宽, 高)，像素。"""
    w = _g(elementName)
    if w is None:
        return (0, 0, 0, 0)
    try:
        w.update_idletasks()
        return (w.winfo_x(), w.winfo_y(), w.winfo_width(), w.winfo_height())
    except Exception:
        return (0, 0, 0, 0)


def SetVisible(uiName, elementName, visible=True):
    """显示 / 隐藏（老写法）。"""
    show(elementName, visible)


def IsVisible(uiName, elementName):
    """控件是否显示在屏幕上。"""
    w = _g(elementName)
    try:
        return bool(w.winfo_ismapped())
    except Exception:
        return False


def SetEnable(uiName, elementName, enabled=True):
    """启用 / 禁用（老写法）。"""
    set_enabled(elementName, enabled)


def IsEnable(uiName, elementName):
    """是否可用（老写法）。"""
    return is_enabled(elementName)


def SetFocus(uiName, elementName):
    """设置焦点（老写法）。"""
    focus(elementName)


def SetCursor(uiName, elementName, cursor="hand2"):
    """设置鼠标指针形状。"""
    w = _g(elementName)
    try:
        w.configure(cursor=cursor)
    except Exception:
        pass


def DestroyElement(uiName, elementName):
    """销毁控件并取消登记。"""
    w = _g(elementName)
    if w is None:
        return
    try:
        w.destroy()
    except Exception:
        pass
    for key in [k for k, v in _widgets.items() if v is w]:
        _widgets.pop(key, None)
        _place.pop(key, None)
    for table in _by_form.values():
        for key in [k for k, v in table.items() if v is w]:
            table.pop(key, None)


# ---------------- 颜色、字体、图片 ----------------
def set_bg(name, color):
    """背景色。"""
    try:
        _g(name).configure(bg=color)
    except Exception:
        pass


def set_fg(name, color):
    """文字颜色。"""
    try:
        _g(name).configure(fg=color)
    except Exception:
        pass


def _font_parts(w):
    """控件当前字体 → (字体名, 字号, {样式})。"""
    family, size, styles = _FONT_UI, 11, set()
    try:
        value = w.cget("font")
    except Exception:
        return family, size, styles
    parts = []
    if isinstance(value, (tuple, list)):
        parts = list(value)
    elif value:
        try:
            parts = list(w.tk.splitlist(value))
        except Exception:
            parts = [str(value)]
    if len(parts) == 1:
        try:
            from tkinter import font as tkfont
            actual = tkfont.nametofont(str(parts[0]), root=w).actual()
            family, size = actual.get("family", family), actual.get("size", size)
            if actual.get("weight") == "bold":
                styles.add("bold")
            if actual.get("slant") == "italic":
                styles.add("italic")
            if actual.get("underline"):
                styles.add("underline")
            return family, size, styles
        except Exception:
            pass
    if parts:
        family = str(parts[0])
    if len(parts) > 1:
        size = int(_num(parts[1], size))
    for extra in parts[2:]:
        for word in str(extra).split():
            styles.add(word.lower())
    return family, size, styles


def set_font(name, size=None, bold=False, italic=False, underline=None):
    """改字号、加粗、斜体、下划线，字体名不变。"""
    w = _g(name)
    if w is None:
        return
    try:
        family, old_size, styles = _font_parts(w)
        if size:
            old_size = int(_num(size, old_size))
        keep_underline = "underline" in styles if underline is None else bool(underline)
        words = []
        if bold:
            words.append("bold")
        if italic:
            words.append("italic")
        if keep_underline:
            words.append("underline")
        font = (family, old_size, " ".join(words)) if words else (family, old_size)
        w.configure(font=font)
    except Exception:
        pass


def SetBGColor(uiName, elementName, color="#ffffff"):
    """背景色（老写法）。"""
    set_bg(elementName, color)


def GetBGColor(uiName, elementName):
    """取背景色。"""
    try:
        return str(_g(elementName).cget("bg"))
    except Exception:
        return ""


def SetTextColor(uiName, elementName, color="#000000"):
    """文字颜色（老写法）。"""
    set_fg(elementName, color)


def GetTextColor(uiName, elementName):
    """取文字颜色。"""
    try:
        return str(_g(elementName).cget("fg"))
    except Exception:
        return ""


def SetFont(uiName, elementName, fontFamily="", fontSize=0, fontWeight="normal", fontSlant="roman",
            fontUnderline=None):
    """改字体（老写法）：粗细、斜体、字号。"""
    bold = _str(fontWeight).lower() in ("bold", "true", "1")
    italic = _str(fontSlant).lower() in ("italic", "true", "1")
    size = _num(fontSize, 0)
    set_font(elementName, size if size and size > 0 else None, bold, italic, fontUnderline)


def load_image(file, width=0, height=0):
    """载入图片（在 Resources 里找）；给了宽高就用 Pillow 缩放。失败返回 None。"""
    path = path_of(file)
    if not path or not os.path.isfile(path):
        return None
    master = _root()
    width, height = int(_num(width)), int(_num(height))
    if width > 0 and height > 0:
        try:
            from PIL import Image, ImageTk
            img = Image.open(path)
            if img.mode not in ("RGB", "RGBA"):
                img = img.convert("RGBA")
            resample = getattr(Image, "Resampling", Image).LANCZOS
            return ImageTk.PhotoImage(img.resize((width, height), resample), master=master)
        except Exception:
            pass
    try:
        return tk.PhotoImage(file=path, master=master)
    except Exception:
        return None


def set_image(name, file, width=0, height=0):
    """给控件换图片；载入失败时控件保持原样，返回 None。"""
    w = _g(name)
    if w is None:
        return None
    img = load_image(file, width, height)
    if img is None:
        return None
    try:
        w.configure(image=img)
        w.image = img
        _images[name] = img
        return img
    except Exception:
        return None


def SetImage(uiName, elementName, imagePath=""):
    """设置图片（老写法）。"""
    return set_image(elementName, imagePath)


def RemoveImage(uiName, elementName):
    """去掉图片和文字。"""
    w = _g(elementName)
    try:
        w.configure(image="", text="")
        w.image = None
    except Exception:
        pass
    _images.pop(elementName, None)


def _icon_image(path, master):
    """.ico 等图标文件 → PhotoImage（X11 的 iconbitmap 只认 XBM，要用 iconphoto 显示）。"""
    try:
        from PIL import Image, ImageTk
        return ImageTk.PhotoImage(Image.open(path), master=master)
    except Exception:
        pass
    stem = os.path.splitext(path)[0]
    for candidate in (path, stem + ".png", stem + ".gif"):
        if os.path.isfile(candidate):
            try:
                return tk.PhotoImage(file=candidate, master=master)
            except Exception:
                pass
    return None


def apply_window_icon(win=None, rel=""):
    """设置窗口图标；.png 用 iconphoto，其它用 iconbitmap。成功返回 True。"""
    win = win or _root()
    if win is None or not rel:
        return False
    path = path_of(rel)
    if not path or not os.path.isfile(path):
        return False
    try:
        if path.lower().endswith((".png", ".gif")):
            img = tk.PhotoImage(file=path, master=win)
            win.iconphoto(True, img)
            win._kelo_icon = img
            return True
    except Exception:
        return False
    try:
        win.iconbitmap(path)
        try:
            win.iconbitmap(default=path)
        except Exception:
            pass
        return True
    except Exception:
        pass
    img = _icon_image(path, win)
    if img is None:
        return False
    try:
        win.iconphoto(True, img)
        win._kelo_icon = img
        return True
    except Exception:
        return False


def SetWindowIco(iconPath=""):
    """设置主窗口图标。"""
    try:
        apply_window_icon(_root(), iconPath)
    except Exception:
        pass


# ---------------- 窗体背景图 ----------------
def set_form_bg(form, canvas, file, stretch=False, tile=False):
    """窗体背景图：画在窗体最底层的画布上，居中、拉伸或平铺。"""
    try:
        key = str(canvas)
        state = {"file": file, "stretch": bool(stretch), "tile": bool(tile), "job": None,
                 "last": None, "size": None, "img": None}
        _form_bg[key] = state
        _form_bg_src.pop(key, None)
        if not getattr(canvas, "_kelo_bg_bound", False):
            canvas._kelo_bg_bound = True
            canvas.bind("<Configure>", lambda e: _form_bg_event(canvas, e), add="+")
        _form_bg_draw(canvas, state)
    except Exception:
        pass


def _form_bg_event(canvas, event):
    state = _form_bg.get(str(canvas))
    if state is None:
        return
    state["size"] = (event.width, event.height)
    if state["job"] is not None:
        try:
            canvas.after_cancel(state["job"])
        except Exception:
            pass
    delay = 0 if state["tile"] else 20
    if delay:
        state["job"] = canvas.after(delay, lambda: _form_bg_draw(canvas, state))
    else:
        state["job"] = canvas.after_idle(lambda: _form_bg_draw(canvas, state))


def _form_bg_source(canvas, state):
    cache = _form_bg_src.get(str(canvas))
    if cache is None or cache.get("file") != state["file"]:
        cache = {"file": state["file"], "src": None, "block": None}
        try:
            from PIL import Image
            img = Image.open(path_of(state["file"]))
            if img.mode not in ("RGB", "RGBA"):
                img = img.convert("RGBA")
            img.load()
            cache["src"] = img
        except Exception:
            cache["src"] = None
        _form_bg_src[str(canvas)] = cache
    return cache


def _form_bg_draw(canvas, state):
    state["job"] = None
    if _form_bg.get(str(canvas)) is not state or not _alive(canvas):
        return
    size = state["size"] or (canvas.winfo_width(), canvas.winfo_height())
    width, height = int(size[0]), int(size[1])
    if width <= 1 or height <= 1:
        return
    if state["last"] == (width, height) and state["img"] is not None:
        return
    try:
        cache = _form_bg_source(canvas, state)
        src = cache["src"]
        items = []
        if src is not None:
            from PIL import Image, ImageTk
            if state["stretch"]:
                img = ImageTk.PhotoImage(src.resize((width, height), getattr(Image, "Resampling", Image).BILINEAR), master=canvas)
                items.append((0, 0, "nw", img))
            elif state["tile"]:
                if cache["block"] is None:
                    sw, sh = src.size
                    bw, bh = sw * max(1, -(-256 // sw)), sh * max(1, -(-256 // sh))
                    block = Image.new(src.mode, (bw, bh))
                    for bx in range(0, bw, sw):
                        for by in range(0, bh, sh):
                            block.paste(src, (bx, by))
                    cache["block"] = (ImageTk.PhotoImage(block, master=canvas), bw, bh)
                img, bw, bh = cache["block"]
                for bx in range(0, width, bw):
                    for by in range(0, height, bh):
                        items.append((bx, by, "nw", img))
            else:
                img = ImageTk.PhotoImage(src, master=canvas)
                items.append((width // 2, height // 2, "center", img))
        else:
            img = tk.PhotoImage(file=path_of(state["file"]), master=canvas)
            items.append((width // 2, height // 2, "center", img))
        canvas.delete("kelo_bg")
        for x, y, anchor, image in items:
            canvas.create_image(x, y, image=image, anchor=anchor, tags=("kelo_bg",))
        canvas.tag_lower("kelo_bg")
        state["img"] = [image for _x, _y, _a, image in items]
        state["last"] = (width, height)
    except Exception:
        pass


# ---------------- 列表框与下拉框 ----------------
def _combo_values(w):
    try:
        return list(w.tk.splitlist(w.cget("values")))
    except Exception:
        return []


def add_item(name, text):
    """在下拉框或列表框末尾加一项。"""
    w = _g(name)
    try:
        if _is_combo(w):
            w.configure(values=_combo_values(w) + [_str(text)])
        elif _is_list(w):
            w.insert("end", _str(text))
    except Exception:
        pass


def clear_items(name):
    """清空下拉框或列表框。"""
    w = _g(name)
    try:
        if _is_combo(w):
            w.configure(values=[])
            w.set("")
        elif _is_list(w):
            w.delete(0, "end")
        elif _is_tree(w):
            clear_rows(name)
    except Exception:
        pass


def delete_selected_item(name):
    """删除选中的项，返回它的文字（没有时 ""）。"""
    w = _g(name)
    try:
        if _is_list(w):
            sel = w.curselection()
            if not sel:
                return ""
            text = _str(w.get(sel[0]))
            w.delete(sel[0])
            return text
        if _is_combo(w):
            text = w.get()
            values = _combo_values(w)
            if text in values:
                values.remove(text)
                w.configure(values=values)
                w.set("")
                return text
    except Exception:
        pass
    return ""


def get_items(name, uiName=None):
    """所有选项的文字列表。"""
    w = _find(name, uiName)
    try:
        if _is_combo(w):
            return _combo_values(w)
        if _is_list(w):
            return [_str(v) for v in w.get(0, "end")]
        if _is_tree(w):
            return [_str(w.item(i, "text")) for i in w.get_children("")]
    except Exception:
        pass
    return []


def get_selected(name, uiName=None):
    """选中项的文字（没有时 ""）。"""
    w = _find(name, uiName)
    try:
        if _is_combo(w):
            return w.get()
        if _is_list(w):
            sel = w.curselection()
            return _str(w.get(sel[0])) if sel else ""
        if _is_tree(w):
            sel = w.selection()
            return _str(w.item(sel[0], "text")) if sel else ""
    except Exception:
        pass
    return ""


def set_selected(name, value):
    """选中文字等于 value 的项。"""
    w = _g(name)
    try:
        if _is_combo(w):
            w.set(_str(value))
        elif _is_list(w):
            items = [_str(v) for v in w.get(0, "end")]
            if _str(value) in items:
                index = items.index(_str(value))
                w.selection_clear(0, "end")
                w.selection_set(index)
                w.activate(index)
                w.see(index)
    except Exception:
        pass


def AddItemText(uiName, elementName, textValue=""):
    """加一项（老写法）。"""
    add_item(elementName, textValue)


def DelItemText(uiName, elementName):
    """删除列表框所有选中的行。"""
    w = _g(elementName)
    try:
        if _is_list(w):
            for index in sorted(w.curselection(), reverse=True):
                w.delete(index)
        elif _is_combo(w):
            delete_selected_item(elementName)
    except Exception:
        pass


def GetValueList(uiName, elementName):
    """所有选项（老写法）。"""
    return get_items(elementName, uiName=uiName)


def SetValueList(uiName, elementName, valueList=None):
    """替换全部选项。"""
    w = _find(elementName, uiName)
    values = [_str(v) for v in (valueList or [])]
    try:
        if _is_combo(w):
            w.configure(values=values)
        elif _is_list(w):
            w.delete(0, "end")
            for v in values:
                w.insert("end", v)
    except Exception:
        pass


def GetSelectText(uiName, elementName):
    """选中项的文字（老写法）。"""
    return get_selected(elementName, uiName=uiName)


def Clear(uiName, elementName):
    """清空多行文本或列表框。"""
    w = _g(elementName)
    try:
        if _is_text(w):
            restore = _unlock(w)
            w.delete("1.0", "end")
            if restore:
                restore()
        elif _is_list(w):
            w.delete(0, "end")
    except Exception:
        pass


def _insert_text(elementName, where, text):
    w = _g(elementName)
    if w is None:
        return
    try:
        restore = _unlock(w)
        try:
            if _is_text(w):
                w.insert(where, _str(text))
                if where == "end":
                    w.see("end")
            elif isinstance(w, (tk.Entry, ttk.Entry, tk.Spinbox)):
                w.insert(where, _str(text))
        finally:
            if restore:
                restore()
    except Exception:
        pass


def InsertText(uiName, elementName, textValue=""):
    """在光标处插入文字。"""
    _insert_text(elementName, "insert", textValue)


def AppendText(uiName, elementName, textValue=""):
    """在末尾追加文字。"""
    _insert_text(elementName, "end", textValue)


def AddLineText(uiName, elementName, textValue=""):
    """在末尾追加一行。"""
    _insert_text(elementName, "end", _str(textValue) + "\n")


# ---------------- 表格 ----------------
def _columns(w):
    try:
        return list(w.tk.splitlist(w.cget("columns")))
    except Exception:
        return []


def _rows(w):
    try:
        return list(w.get_children(""))
    except Exception:
        return []


def _row_values(w, item):
    try:
        raw = w.tk.call(w._w, "item", item, "-values")
        return tuple(_str(v) for v in w.tk.splitlist(raw))
    except Exception:
        return ()


def _row_item(w, index):
    rows = _rows(w)
    index = int(_num(index, -1))
    return rows[index] if 0 <= index < len(rows) else None


def add_row(name, values):
    """表格末尾加一行（按列数补齐或截断），返回行 id。"""
    w = _g(name)
    if isinstance(values, (str, bytes)) or not hasattr(values, "__iter__"):
        values = [values]
    texts = [_str(v) for v in values]
    try:
        if _is_list(w):
            w.insert("end", texts[0] if texts else "")
            return None
        if _is_tree(w):
            count = len(_columns(w))
            if count:
                texts = (texts + [""] * count)[:count]
                return w.insert("", "end", values=texts)
            return w.insert("", "end", text=texts[0] if texts else "")
    except Exception:
        pass
    return None


def clear_rows(name):
    """清空表格。"""
    w = _g(name)
    try:
        if _is_tree(w):
            w.delete(*_rows(w))
        elif _is_list(w):
            w.delete(0, "end")
    except Exception:
        pass


def row_count(name):
    """行数。"""
    w = _g(name)
    try:
        if _is_tree(w):
            return len(_rows(w))
        if _is_list(w):
            return int(w.size())
    except Exception:
        pass
    return 0


def get_row(name, index=0):
    """第 index 行的值（元组），越界返回 ()。"""
    w = _g(name)
    try:
        if _is_list(w):
            index = int(_num(index, -1))
            return (_str(w.get(index)),) if 0 <= index < w.size() else ()
        if _is_tree(w):
            item = _row_item(w, index)
            return _row_values(w, item) if item is not None else ()
    except Exception:
        pass
    return ()


def get_selected_index(name):
    """第一个选中行的序号，没有时 -1。"""
    w = _g(name)
    try:
        if _is_list(w):
            sel = w.curselection()
            return int(sel[0]) if sel else -1
        if _is_tree(w):
            sel = w.selection()
            rows = _rows(w)
            return rows.index(sel[0]) if sel and sel[0] in rows else -1
    except Exception:
        pass
    return -1


def get_selected_row(name):
    """第一个选中行的值。"""
    w = _g(name)
    try:
        if _is_list(w):
            sel = w.curselection()
            return (_str(w.get(sel[0])),) if sel else ()
        if _is_tree(w):
            sel = w.selection()
            return _row_values(w, sel[0]) if sel else ()
    except Exception:
        pass
    return ()


def _column_index(w, column):
    if isinstance(column, str) and not re.fullmatch(r"\s*\d+\s*", column):
        cols = _columns(w)
        return cols.index(column) if column in cols else -1
    return int(_num(column, -1))


def get_cell_text(name, row=0, column=0):
    """单元格文字，越界返回 ""。"""
    w = _g(name)
    values = get_row(name, row)
    col = _column_index(w, column) if w is not None else -1
    return values[col] if 0 <= col < len(values) else ""


def set_cell_text(name, row=0, column=0, text=""):
    """改单元格；这一行的值不够长时用 "" 补齐。"""
    w = _g(name)
    if not _is_tree(w):
        return
    try:
        item = _row_item(w, row)
        col = _column_index(w, column)
        if item is None or col < 0:
            return
        values = list(_row_values(w, item))
        values += [""] * (col + 1 - len(values))
        values[col] = _str(text)
        w.item(item, values=values)
    except Exception:
        pass


def set_cell(name, row, column, text):
    """只改已有的单元格。"""
    w = _g(name)
    if not _is_tree(w):
        return
    try:
        item = _row_item(w, row)
        col = _column_index(w, column)
        if item is None:
            return
        values = list(_row_values(w, item))
        if 0 <= col < len(values):
            values[col] = _str(text)
            w.item(item, values=values)
    except Exception:
        pass


def delete_row(name, index=0):
    """删除第 index 行。"""
    w = _g(name)
    try:
        if _is_tree(w):
            item = _row_item(w, index)
            if item is not None:
                w.delete(item)
        elif _is_list(w):
            index = int(_num(index, -1))
            if 0 <= index < w.size():
                w.delete(index)
    except Exception:
        pass


def AddRowText(uiName, elementName, rowTextList=None):
    """加一行（老写法）。"""
    return add_row(elementName, rowTextList or [])


def DeleteRow(uiName, elementName, rowIndex=None):
    """删除一行；不给序号时删除选中的行。"""
    if rowIndex is None:
        rowIndex = get_selected_index(elementName)
        if rowIndex < 0:
            return
    delete_row(elementName, rowIndex)


def DeleteAllRows(uiName, elementName):
    """删除所有行。"""
    clear_rows(elementName)


def GetAllRowTextList(uiName, elementName):
    """所有行的值（列表的列表）。"""
    return [list(get_row(elementName, i)) for i in range(row_count(elementName))]


def GetCellText(uiName, elementName, rowIndex=0, columnIndex=0):
    """单元格文字（老写法）。"""
    return get_cell_text(elementName, rowIndex, columnIndex)


def SelectRow(uiName, elementName, rowIndex=0):
    """选中一行并滚动到它。"""
    w = _g(elementName)
    try:
        if _is_tree(w):
            item = _row_item(w, rowIndex)
            if item is not None:
                w.selection_set(item)
                w.focus(item)
                w.see(item)
        elif _is_list(w):
            w.selection_clear(0, "end")
            w.selection_set(int(rowIndex))
            w.see(int(rowIndex))
    except Exception:
        pass


def GetSelectedRowIndex(uiName, elementName):
    """选中行的序号（-1 表示没有）。"""
    return get_selected_index(elementName)


# ---------------- 选项卡、树、进度条 ----------------
def add_page(name, title):
    """加一页，返回页容器。"""
    w = _g(name)
    try:
        page = tk.Frame(w)
        w.add(page, text=_str(title))
        return page
    except Exception:
        return None


def select_page(name, title):
    """切到标题为 title 的页（也可以给序号）。"""
    w = _g(name)
    try:
        if isinstance(title, int):
            w.select(title)
            return
        for tab in w.tabs():
            if _str(w.tab(tab, "text")) == _str(title):
                w.select(tab)
                return
    except Exception:
        pass


def current_page(name):
    """当前页的标题。"""
    w = _g(name)
    try:
        tab = w.select()
        return _str(w.tab(tab, "text")) if tab else ""
    except Exception:
        return ""


def AddPage(uiName, elementName, pageText=""):
    """加一页（老写法）。"""
    return add_page(elementName, pageText)


def SelectPage(uiName, elementName, pageIndex=0):
    """按序号切页。"""
    w = _g(elementName)
    try:
        w.select(int(pageIndex))
    except Exception:
        pass


def GetSelectedPageIndex(uiName, elementName):
    """当前页序号，没有时 -1。"""
    w = _g(elementName)
    try:
        tab = w.select()
        return int(w.index(tab)) if tab else -1
    except Exception:
        return -1


def _node_by_text(w, text, deep=False):
    if text is None or _str(text) == "":
        return ""
    top = list(w.get_children(""))
    for item in top:
        if _str(w.item(item, "text")) == _str(text):
            return item
    levels = top
    while levels:
        nxt = []
        for item in levels:
            for child in w.get_children(item):
                if _str(w.item(child, "text")) == _str(text):
                    return child
                nxt.append(child)
        levels = nxt if deep else []
    return ""


def add_node(name, text, parent=None, opened=True):
    """加树节点；parent 按文字在第一、二层里找，找不到放在最上层。返回节点 id。"""
    w = _g(name)
    if not _is_tree(w):
        return None
    try:
        node = _node_by_text(w, parent)
        return w.insert(node, "end", text=_str(text), open=bool(opened))
    except Exception:
        return None


def clear_nodes(name):
    """清空树。"""
    w = _g(name)
    try:
        w.delete(*w.get_children(""))
    except Exception:
        pass


def get_selected_node(name):
    """选中节点的文字。"""
    w = _g(name)
    try:
        sel = w.selection()
        return _str(w.item(sel[0], "text")) if sel else ""
    except Exception:
        return ""


def AddTreeItem(uiName, elementName, parentItem="", itemText="", values=None):
    """在文字为 parentItem 的节点下加一项（找不到就放最上层）。"""
    w = _g(elementName)
    if not _is_tree(w):
        return None
    try:
        node = _node_by_text(w, parentItem, deep=True)
        options = {"text": _str(itemText)}
        if values is not None:
            options["values"] = [_str(v) for v in values] if isinstance(values, (list, tuple)) else [_str(values)]
        return w.insert(node, "end", **options)
    except Exception:
        return None


def ExpandAllTreeItem(uiName, elementName):
    """展开最上层节点。"""
    w = _g(elementName)
    try:
        for item in w.get_children(""):
            w.item(item, open=True)
    except Exception:
        pass


def GetSelectedTreeItem(uiName, elementName):
    """选中节点的文字。"""
    return get_selected_node(elementName)


def set_progress(name, value):
    """设置进度条的值。"""
    w = _g(name)
    try:
        w.configure(value=float(_num(value)))
    except Exception:
        pass


def get_progress(name):
    """进度条当前的值。"""
    w = _g(name)
    try:
        return float(_num(str(w.cget("value"))))
    except Exception:
        return 0.0


# ---------------- 画布绘图 ----------------
def _canvas(name):
    w = get(name)
    return w if w is not None and hasattr(w, "create_line") else None


def _coord(value):
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, (int, float)):
        return value
    return _num(value, 0)


def _dash(dash):
    if dash is None or dash == "" or dash == 0:
        return None
    if isinstance(dash, (int, float)):
        return (int(dash), int(dash))
    return tuple(dash) if isinstance(dash, (list, tuple)) else dash


def _draw_opts(tag=None, dash=None, **opts):
    if tag:
        opts["tags"] = (tag,) if isinstance(tag, str) else tuple(tag)
    dash = _dash(dash)
    if dash:
        opts["dash"] = dash
    return opts


def canvas_size(name):
    """画布当前的 (宽, 高)。"""
    c = _canvas(name)
    if c is None:
        return (0, 0)
    try:
        c.update_idletasks()
        return (c.winfo_width(), c.winfo_height())
    except Exception:
        return (0, 0)


def canvas_clear(name):
    """清空画布。"""
    canvas_delete(name, "all")


def canvas_delete(name, item="all"):
    """删除图元（默认全部）。"""
    c = _canvas(name)
    if c is None:
        return None
    try:
        c.delete(item)
        if item == "all":
            for key in [k for k in _images if isinstance(k, tuple) and k[0] == name]:
                _images.pop(key, None)
        else:
            _images.pop((name, item), None)
    except Exception:
        pass
    return None


def canvas_line(name, x1, y1, x2, y2, color="#1b4fa8", width=1, dash=None, tag=None):
    """画线，返回图元 id。"""
    c = _canvas(name)
    if c is None:
        return None
    try:
        return c.create_line(_coord(x1), _coord(y1), _coord(x2), _coord(y2),
                             **_draw_opts(tag, dash, fill=color, width=max(1, _coord(width))))
    except Exception:
        return None


def _shape(kind, name, x1, y1, x2, y2, fill, outline, width, dash, tag):
    c = _canvas(name)
    if c is None:
        return None
    try:
        create = c.create_rectangle if kind == "rect" else c.create_oval
        return create(_coord(x1), _coord(y1), _coord(x2), _coord(y2),
                      **_draw_opts(tag, dash, fill=fill or "", outline=outline, width=max(0, _coord(width))))
    except Exception:
        return None


def canvas_rect(name, x1, y1, x2, y2, fill="", outline="#1b4fa8", width=1, dash=None, tag=None):
    """画矩形（fill 为空是空心）。"""
    return _shape("rect", name, x1, y1, x2, y2, fill, outline, width, dash, tag)


def canvas_oval(name, x1, y1, x2, y2, fill="", outline="#1b4fa8", width=1, dash=None, tag=None):
    """画椭圆。"""
    return _shape("oval", name, x1, y1, x2, y2, fill, outline, width, dash, tag)


def canvas_circle(name, x, y, r, fill="", outline="#1b4fa8", width=1, dash=None, tag=None):
    """以 (x, y) 为圆心、r 为半径画圆。"""
    x, y, r = _coord(x), _coord(y), _coord(r)
    return _shape("oval", name, x - r, y - r, x + r, y + r, fill, outline, width, dash, tag)


def canvas_polygon(name, points, fill="", outline="#1b4fa8", width=1, tag=None):
    """画多边形；points 可以是点对或扁平列表，少于 3 个点不画。"""
    c = _canvas(name)
    if c is None:
        return None
    flat = []
    for p in points or []:
        if isinstance(p, (list, tuple)):
            flat.extend(_coord(v) for v in p[:2])
        else:
            flat.append(_coord(p))
    if len(flat) < 6:
        return None
    try:
        return c.create_polygon(*flat[:len(flat) // 2 * 2],
                                **_draw_opts(tag, None, fill=fill or "", outline=outline,
                                             width=max(0, _coord(width))))
    except Exception:
        return None


def canvas_text(name, x, y, text="", color="#16202f", size=11, anchor="nw", bold=False, tag=None):
    """在画布上写字。"""
    c = _canvas(name)
    if c is None:
        return None
    try:
        font = (_FONT_UI, int(_num(size, 11)), "bold" if bold else "normal")
        return c.create_text(_coord(x), _coord(y), **_draw_opts(tag, None, text=_str(text), fill=color,
                                                                font=font, anchor=anchor))
    except Exception:
        return None


def canvas_image(name, x, y, file, anchor="nw", tag=None):
    """在画布上贴图片。"""
    c = _canvas(name)
    if c is None:
        return None
    img = load_image(file)
    if img is None:
        return None
    try:
        item = c.create_image(_coord(x), _coord(y), **_draw_opts(tag, None, image=img, anchor=anchor))
        _images[(name, item)] = img
        return item
    except Exception:
        return None


def canvas_move(name, item, dx, dy):
    """移动图元。"""
    c = _canvas(name)
    if c is None:
        return None
    try:
        c.move(item, _coord(dx), _coord(dy))
    except Exception:
        pass
    return None


_CANVAS_EVENTS = {
    "click": "<Button-1>", "press": "<Button-1>", "down": "<Button-1>",
    "release": "<ButtonRelease-1>", "up": "<ButtonRelease-1>",
    "drag": "<B1-Motion>", "move": "<Motion>", "double": "<Double-Button-1>",
    "wheel": "<MouseWheel>",
}


def _wheel_handler(func, delta):
    # X11 把滚轮报成 Button-4 / Button-5，这里转成带 delta 的滚轮事件
    def handler(event):
        event.delta = delta
        return func(event)
    return handler


def bind_wheel(widget, func):
    """绑定鼠标滚轮；X11 上 Button-4/5 也按滚轮处理（event.delta 为 ±120）。"""
    w = _g(widget)
    if w is None:
        return None
    try:
        w.bind("<MouseWheel>", func, add="+")
        if not _IS_WIN and sys.platform != "darwin":
            w.bind("<Button-4>", _wheel_handler(func, 120), add="+")
            w.bind("<Button-5>", _wheel_handler(func, -120), add="+")
    except Exception:
        pass
    return None


def canvas_bind(name, event, func):
    """给画布绑定事件：click / release / drag / move / double / wheel，或 Tk 事件串。"""
    c = _canvas(name)
    if c is None:
        return None
    seq = _CANVAS_EVENTS.get(_str(event).lower(), _str(event))
    try:
        if seq == "<MouseWheel>":
            c.unbind("<MouseWheel>")
            bind_wheel(c, func)
            return None
        return c.bind(seq, func)
    except Exception:
        return None


def canvas_unbind(name, event="drag"):
    """解除画布事件。"""
    c = _canvas(name)
    if c is None:
        return None
    seq = _CANVAS_EVENTS.get(_str(event).lower(), _str(event))
    try:
        c.unbind(seq)
        if seq == "<MouseWheel>":
            c.unbind("<Button-4>")
            c.unbind("<Button-5>")
    except Exception:
        pass
    return None


# ---------------- 图表 ----------------
_CHART_FONTS = ["Microsoft YaHei", "SimHei", "PingFang SC", "Noto Sans CJK SC", "Arial Unicode MS", "DejaVu Sans"]


def _is_scalar(v):
    return isinstance(v, (int, float, str)) or type(v).__name__.startswith(("int", "float"))


def _is_seq(v):
    return (not isinstance(v, (str, bytes, dict))) and hasattr(v, "__len__") and hasattr(v, "__getitem__")


def _chart_series(data):
    """图表数据 → [(xs, ys), ...]；None 表示不改。"""
    if data is None:
        return None
    if isinstance(data, (list, tuple)) and len(data) == 2:
        a, b = data
        if (_is_seq(a) and _is_seq(b) and len(a) == len(b) and len(a) > 0
                and all(_is_scalar(v) for v in a) and all(_is_scalar(v) for v in b)):
            return [(list(a), list(b))]
        if isinstance(data, tuple) and _is_seq(a) and _is_seq(b):
            return [(list(a), list(b))]
    if _is_seq(data) and len(data) > 0 and all(_is_scalar(v) for v in data):
        return [(list(range(len(data))), list(data))]
    series = []
    for item in data if _is_seq(data) else []:
        if isinstance(item, (list, tuple)) and len(item) == 2 and _is_seq(item[0]) and _is_seq(item[1]):
            series.append((list(item[0]), list(item[1])))
        elif _is_seq(item):
            series.append((list(range(len(item))), list(item)))
    return series


class Chart(object):
    """matplotlib 图表；place / configure / bind 等都转给它的画布控件。没有 matplotlib 时显示提示。"""

    SAMPLE = [([1, 2, 3, 4, 5], [3, 2, 6, 2, 8])]

    def __init__(self, master, kind="Line", title="", xlabel="", ylabel="", grid=True):
        self.kind = _str(kind) or "Line"
        self.title, self.xlabel, self.ylabel, self.grid = _str(title), _str(xlabel), _str(ylabel), bool(grid)
        self.series = None
        self.figure = None
        self.canvas = None
        try:
            import matplotlib
            from matplotlib.figure import Figure
            from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
            fonts = list(matplotlib.rcParams.get("font.sans-serif", []))
            matplotlib.rcParams["font.sans-serif"] = _CHART_FONTS + [f for f in fonts if f not in _CHART_FONTS]
            matplotlib.rcParams["axes.unicode_minus"] = False
            self.figure = Figure(figsize=(4, 3), dpi=100)
            self.canvas = FigureCanvasTkAgg(self.figure, master=master)
            self.widget = self.canvas.get_tk_widget()
            self.redraw()
        except Exception:
            self.widget = tk.Canvas(master, bg="#ffffff", highlightthickness=0)
            self.widget.bind("<Configure>", lambda e: self._hint(), add="+")

    def _hint(self):
        c = self.widget
        c.delete("all")
        c.create_text(c.winfo_width() // 2, c.winfo_height() // 2, fill="#888888", justify="center",
                      text="%s\n图表需要 matplotlib：pip install matplotlib" % self.kind)

    def __getattr__(self, name):
        widget = self.__dict__.get("widget")
        if widget is None:
            raise AttributeError(name)
        return getattr(widget, name)

    def place(self, *a, **k):
        return self.widget.place(*a, **k)

    def place_forget(self):
        return self.widget.place_forget()

    def configure(self, *a, **k):
        return self.widget.configure(*a, **k)

    config = configure

    def bind(self, *a, **k):
        return self.widget.bind(*a, **k)

    def destroy(self):
        return self.widget.destroy()

    def set_data(self, data_array):
        series = _chart_series(data_array)
        if series is None:
            return
        self.series = series
        self.redraw()

    def clear(self):
        self.series = []
        self.redraw()

    def update(self, title=None, xlabel=None, ylabel=None, grid=None):
        if title is not None:
            self.title = _str(title)
        if xlabel is not None:
            self.xlabel = _str(xlabel)
        if ylabel is not None:
            self.ylabel = _str(ylabel)
        if grid is not None:
            self.grid = bool(grid)
        self.redraw()

    def redraw(self):
        if self.figure is None:
            return
        fig = self.figure
        fig.clear()
        kind = self.kind
        three_d = kind in ("XYZ3d", "XYZSurface3d")
        if three_d:
            ax = fig.add_subplot(111, projection="3d")
        elif kind == "Spider":
            ax = fig.add_subplot(111, projection="polar")
        else:
            ax = fig.add_subplot(111)
        series = self.SAMPLE if self.series is None else self.series
        try:
            self._draw(ax, kind, series)
        except Exception as e:
            ax.text(0.5, 0.5, str(e), ha="center", va="center", transform=ax.transAxes)
        ax.set_title(self.title, fontsize=10)
        if kind != "Pie":
            ax.set_xlabel(self.xlabel, fontsize=9)
            ax.set_ylabel(self.ylabel, fontsize=9)
            if self.grid and not three_d:
                ax.grid(True, linestyle="--", alpha=0.4)
        try:
            fig.tight_layout()
        except Exception:
            pass
        self.canvas.draw_idle()

    def _draw(self, ax, kind, series):
        def label(i):
            return "series%d" % i
        if kind in ("XYZ3d", "XYZSurface3d"):
            xs = [random.uniform(0, 10) for _ in range(40)]
            ys = [random.uniform(0, 10) for _ in range(40)]
            zs = [x * y / 10 for x, y in zip(xs, ys)]
            if kind == "XYZ3d":
                ax.scatter(xs, ys, zs)
            else:
                ax.plot_trisurf(xs, ys, zs)
            return
        if not series:
            return
        if kind == "Pie":
            xs, ys = series[0]
            ax.pie([float(v) for v in ys], labels=[str(x) for x in xs], autopct="%1.1f%%")
            return
        if kind == "Box":
            ax.boxplot([[float(v) for v in ys] for _xs, ys in series])
            return
        if kind == "Spider":
            xs, ys = series[0]
            n = len(ys)
            angles = [2 * math.pi * i / n for i in range(n)] + [0]
            vals = [float(v) for v in ys] + [float(ys[0])]
            ax.plot(angles, vals, label=label(0))
            ax.fill(angles, vals, alpha=0.25)
            ax.set_xticks(angles[:-1])
            ax.set_xticklabels([str(x) for x in xs])
            return
        for i, (xs, ys) in enumerate(series):
            values = [float(v) for v in ys]
            if kind in ("Bar", "Histogram"):
                pos = list(range(len(values)))
                ax.bar(pos, values, alpha=0.85, label=label(i))
                ax.set_xticks(pos)
                ax.set_xticklabels([str(x) for x in xs])
            elif kind == "Scatter":
                ax.scatter(xs, values, label=label(i))
            elif kind == "Line":
                ax.plot(xs, values, marker="o", label=label(i))
            elif kind == "Curve":
                ax.plot(*self._smooth(xs, values), label=label(i))
            else:
                ax.plot(xs, values, label=label(i))

    @staticmethod
    def _smooth(xs, ys):
        try:
            import numpy as np
            from scipy.interpolate import make_interp_spline
            x = np.array([float(v) for v in xs])
            k = min(3, max(1, len(x) - 1))
            dense = np.linspace(x.min(), x.max(), 200)
            return dense, make_interp_spline(x, np.array(ys), k=k)(dense)
        except Exception:
            return xs, ys


def create_chart(master, kind, title="", xlabel="", ylabel="", grid=True):
    """建一个图表（Line、Curve、Scatter、Bar、Histogram、Pie、Box、Spider、XYZ3d、XYZSurface3d）。"""
    return Chart(master, kind, title, xlabel, ylabel, grid)


def UpdateChartData(name, data_array=None, **kw):
    """更新图表数据；不是图表时返回 False。"""
    chart = _g(name)
    if not isinstance(chart, Chart):
        return False
    chart.set_data(data_array if data_array is not None else kw.get("data"))
    return True


def UpdateChart(name, title=None, xlabel=None, ylabel=None, grid=None):
    """改图表标题、坐标轴名、网格。"""
    chart = _g(name)
    if not isinstance(chart, Chart):
        return False
    chart.update(title, xlabel, ylabel, grid)
    return True


def ClearChart(name):
    """清空图表。"""
    chart = _g(name)
    if not isinstance(chart, Chart):
        return False
    chart.clear()
    return True


def update_chart_data(uiName, name, data_array=None, style=""):
    """老写法：是图表就更新数据，否则只提示。"""
    if isinstance(_g(name), Chart):
        return UpdateChartData(name, data_array)
    print("[Fun] 图表控件当前以画布占位，update_chart_data 暂无实际效果: %s" % (name,))
    return None


# ---------------- 扩展控件：轮播、菜单列表、按钮导航 ----------------
def _ext(name, attr):
    w = _g(name)
    return getattr(w, attr, None) if w is not None else None


def _ext_call(name, attr, method, default, *args, **kwargs):
    obj = _ext(name, attr)
    if obj is None:
        return default
    try:
        return getattr(obj, method)(*args, **kwargs)
    except Exception:
        return default


def carousel(name):
    """轮播对象（MultiPage）。"""
    return _ext(name, "mp")


def carousel_add(name, file, title="", index=-1):
    """加一页图片，返回它的位置。"""
    return _ext_call(name, "mp", "AddPage", -1, file, title, index)


def carousel_del(name, index=-1):
    """删除一页（-1 为最后一页）。"""
    return _ext_call(name, "mp", "DelPage", None, index)


def carousel_clear(name):
    """删除所有页。"""
    return _ext_call(name, "mp", "Clear", None)


def carousel_set(name, index=0):
    """切到第 index 页。"""
    return _ext_call(name, "mp", "SetIndex", None, index)


def carousel_index(name):
    """当前页序号（没有页时 -1）。"""
    return _ext_call(name, "mp", "GetIndex", -1)


def carousel_count(name):
    """页数。"""
    return _ext_call(name, "mp", "Count", 0)


def carousel_next(name):
    """下一页（到头回到第一页）。"""
    return _ext_call(name, "mp", "Next", None)


def carousel_last(name):
    """上一页（到头回到最后一页）。"""
    return _ext_call(name, "mp", "Last", None)


def carousel_play(name, delay=2000):
    """自动播放，间隔毫秒。"""
    return _ext_call(name, "mp", "Play", None, delay)


def carousel_stop(name):
    """停止自动播放。"""
    return _ext_call(name, "mp", "Stop", None)


def menu(name):
    """菜单列表对象（MenuList）。"""
    return _ext(name, "menu")


def menu_add(name, title, icon="", key="", index=-1):
    """加一级菜单。"""
    return _ext_call(name, "menu", "AddItem", -1, title, icon, key, index)


def menu_add_child(name, parent, title, icon="", key=""):
    """在 parent 下加二级菜单；找不到 parent 返回 -1。"""
    return _ext_call(name, "menu", "AddChild", -1, parent, title, icon, key)


def menu_del(name, target):
    """删除菜单项。"""
    return _ext_call(name, "menu", "DelItem", None, target)


def menu_clear(name):
    """清空菜单。"""
    return _ext_call(name, "menu", "Clear", None)


def menu_open(name, target, flag=True):
    """展开或收起（target 为序号、标识或文字）。"""
    return _ext_call(name, "menu", "SetOpen", None, target, flag)


def menu_toggle(name, target):
    """切换展开 / 收起。"""
    return _ext_call(name, "menu", "Toggle", None, target)


def menu_expand_all(name):
    """全部展开。"""
    return _ext_call(name, "menu", "ExpandAll", None)


def menu_collapse_all(name):
    """全部收起。"""
    return _ext_call(name, "menu", "CollapseAll", None)


def menu_select(name, target):
    """选中菜单项（会触发回调）。"""
    return _ext_call(name, "menu", "Select", None, target)


def menu_key(name):
    """选中项的标识（没有标识时是文字，没选中时 None）。"""
    return _ext_call(name, "menu", "GetSelected", None)


def menu_count(name):
    """一级菜单的个数。"""
    return _ext_call(name, "menu", "Count", 0)


def nav(name):
    """按钮导航对象（ButtonNav）。"""
    return _ext(name, "nav")


def nav_add(name, text, key=""):
    """加一个导航按钮。"""
    return _ext_call(name, "nav", "Add", 0, text, key)


def nav_clear(name):
    """删除所有导航按钮。"""
    return _ext_call(name, "nav", "Clear", None)


def nav_set(name, index=0):
    """选中第 index 个按钮。"""
    return _ext_call(name, "nav", "SetIndex", None, index)


def nav_index(name):
    """选中按钮的序号（没有按钮时 -1）。"""
    return _ext_call(name, "nav", "GetIndex", -1)


def nav_count(name):
    """按钮个数。"""
    return _ext_call(name, "nav", "Count", 0)


def nav_set_text(name, index, text):
    """改按钮文字。"""
    return _ext_call(name, "nav", "SetText", None, index, text)


# ---------------- 对话框 ----------------
def _msgbox():
    from tkinter import messagebox
    return messagebox


def info(text, title="提示"):
    """信息框。"""
    _msgbox().showinfo(title, _str(text), parent=_root())


def warn(text, title="警告"):
    """警告框。"""
    _msgbox().showwarning(title, _str(text), parent=_root())


def error(text, title="错误"):
    """错误框。"""
    _msgbox().showerror(title, _str(text), parent=_root())


def ask(text, title="确认"):
    """是 / 否提问，返回 True 或 False。"""
    return bool(_msgbox().askyesno(title, _str(text), parent=_root()))


def input_text(prompt="请输入", title="输入"):
    """输入框，返回文字；取消返回 None。"""
    from tkinter import simpledialog
    return simpledialog.askstring(title, prompt, parent=_root())


def _path_result(value):
    return value if isinstance(value, str) else ""


def open_file(title="打开文件", filetypes=None):
    """选择要打开的文件，返回路径（取消返回 ""）。"""
    from tkinter import filedialog
    return _path_result(filedialog.askopenfilename(title=title, filetypes=filetypes or [("所有文件", "*.*")],
                                                   parent=_root()))


def save_file(title="保存文件", defaultextension=".txt"):
    """选择保存位置（只选路径，不写文件）。"""
    from tkinter import filedialog
    return _path_result(filedialog.asksaveasfilename(title=title, defaultextension=defaultextension,
                                                     parent=_root()))


def choose_dir(title="选择文件夹"):
    """选择文件夹。"""
    from tkinter import filedialog
    return _path_result(filedialog.askdirectory(title=title, parent=_root()))


def choose_color(title="选择颜色"):
    """选择颜色，返回 "#rrggbb"（取消返回 ""）。"""
    from tkinter import colorchooser
    result = colorchooser.askcolor(title=title, parent=_root())
    return _str(result[1]) if result and result[1] else ""


def MessageBox(*args, **kwargs):
    """消息框：type 为 error / warning，其它是信息框。"""
    text = kwargs.get("text", args[0] if args else "")
    kind = _str(kwargs.get("type", "")).lower()
    title = kwargs.get("title")
    if kind in ("error", "err"):
        error(text, title or "错误")
    elif kind in ("warning", "warn"):
        warn(text, title or "警告")
    else:
        info(text, title or "提示")


def MessageBoxInfo(text=""):
    """信息框（老写法）。"""
    info(text)


def MessageBoxError(text=""):
    """错误框（老写法）。"""
    error(text)


def AskBox(text="确定吗？", title="确认", *args, **kwargs):
    """是 / 否提问（老写法）。"""
    return ask(text, title)


def AskCancelBox(text="确定吗？", title="确认", *args, **kwargs):
    """是 / 否提问（老写法）。"""
    return ask(text, title)


def InputBox(prompt="请输入", title="输入", *args, **kwargs):
    """输入框（老写法）。"""
    return input_text(prompt, title)


def SelectDirectory(*args, **kwargs):
    """选择文件夹（老写法）。"""
    return choose_dir()


def SelectColor(*args, **kwargs):
    """选择颜色（老写法）。"""
    return choose_color()


def OpenFile(*args, **kwargs):
    """选择文件（老写法）。"""
    return open_file()


def SaveFile(*args, **kwargs):
    """选择保存位置（老写法）。"""
    return save_file()


class FileDialog(object):
    """文件对话框组件：mode 为 open / save / dir。"""

    def __init__(self, mode="open", title=None, filetypes=None, default_ext=".txt"):
        self.mode = mode
        self.title = title or "选择文件"
        self.filetypes = filetypes
        self.default_ext = default_ext

    def show(self):
        from tkinter import filedialog
        if self.mode == "save":
            return _path_result(filedialog.asksaveasfilename(
                title=self.title, defaultextension=self.default_ext,
                filetypes=self.filetypes or [("所有文件", "*.*")], parent=_root()))
        if self.mode == "dir":
            return _path_result(filedialog.askdirectory(title=self.title, parent=_root()))
        return _path_result(filedialog.askopenfilename(
            title=self.title, filetypes=self.filetypes or [("所有文件", "*.*")], parent=_root()))


class ColorDialog(object):
    """颜色对话框组件。"""

    def __init__(self, title=None):
        self.title = title or "选择颜色"

    def show(self):
        return choose_color(self.title)


class FontDialog(object):
    """字体对话框组件：show() 返回 (字体, 字号) 或 None。"""

    def __init__(self, title=None, family=_FONT_UI, size=11):
        self.title = title or "选择字体"
        self.family = family
        self.size = size

    def show(self):
        from tkinter import font as tkfont
        master = _root()
        win = tk.Toplevel(master)
        win.title(self.title)
        win.resizable(False, False)
        if master is not None:
            win.transient(master)
            win.geometry("+%d+%d" % (master.winfo_rootx() + 160, master.winfo_rooty() + 120))
        result = []
        family = tk.StringVar(win, value=self.family)
        size = tk.StringVar(win, value=str(self.size))
        tk.Label(win, text="字体").grid(row=0, column=0, padx=8, pady=6, sticky="w")
        combo = ttk.Combobox(win, textvariable=family, state="readonly", width=28,
                             values=sorted(set(tkfont.families(win))))
        combo.grid(row=0, column=1, padx=8, pady=6)
        tk.Label(win, text="字号").grid(row=1, column=0, padx=8, pady=6, sticky="w")
        spin = ttk.Spinbox(win, from_=6, to=72, textvariable=size, width=6)
        spin.grid(row=1, column=1, padx=8, pady=6, sticky="w")
        preview = tk.Label(win, text="预览 ABC 你好", height=2)
        preview.grid(row=2, column=0, columnspan=2, padx=8, pady=6)

        def refresh(_e=None):
            try:
                preview.configure(font=(family.get(), int(_num(size.get(), 11))))
            except Exception:
                pass

        def ok():
            result.append((family.get(), int(_num(size.get(), self.size))))
            win.destroy()

        combo.bind("<<ComboboxSelected>>", refresh)
        spin.bind("<KeyRelease>", refresh)
        spin.configure(command=refresh)
        bar = tk.Frame(win)
        bar.grid(row=3, column=0, columnspan=2, pady=8)
        tk.Button(bar, text="确定", width=8, command=ok).pack(side="left", padx=6)
        tk.Button(bar, text="取消", width=8, command=win.destroy).pack(side="left", padx=6)
        refresh()
        try:
            win.grab_set()
        except Exception:
            pass
        win.wait_window()
        return result[0] if result else None


def pick_date(name):
    """日历弹窗：选中的日期写进输入框（"%Y-%m-%d"）。立刻返回输入框当前文字。"""
    import calendar
    import datetime
    entry = _g(name)
    master = _root()
    if entry is None or master is None:
        return get_text(name)
    try:
        shown = datetime.datetime.strptime(get_text(name).strip(), "%Y-%m-%d").date()
    except Exception:
        shown = datetime.date.today()
    win = tk.Toplevel(master)
    win.title("选择日期")
    win.resizable(False, False)
    win.transient(master)
    win.geometry("+%d+%d" % (master.winfo_rootx() + 140, master.winfo_rooty() + 100))
    month = [shown.year, shown.month]
    head = tk.Label(win, font=(_FONT_UI, 11, "bold"))
    grid = tk.Frame(win)

    def choose(day):
        set_text(name, "%04d-%02d-%02d" % (month[0], month[1], day))
        win.destroy()

    def today():
        d = datetime.date.today()
        set_text(name, "%04d-%02d-%02d" % (d.year, d.month, d.day))
        win.destroy()

    def move(step):
        y, m = month[0], month[1] + step
        if m < 1:
            y, m = y - 1, 12
        elif m > 12:
            y, m = y + 1, 1
        month[0], month[1] = y, m
        draw()

    def draw():
        head.configure(text="%d 年 %d 月" % (month[0], month[1]))
        for child in grid.winfo_children():
            child.destroy()
        for col, label in enumerate("一 二 三 四 五 六 日".split()):
            tk.Label(grid, text=label, fg="#888888", width=3).grid(row=0, column=col)
        for row, week in enumerate(calendar.Calendar(0).monthdayscalendar(month[0], month[1]), 1):
            for col, day in enumerate(week):
                if day:
                    tk.Button(grid, text=str(day), width=3, relief="flat",
                              command=lambda d=day: choose(d)).grid(row=row, column=col)

    top = tk.Frame(win)
    top.pack(fill="x", padx=6, pady=4)
    tk.Button(top, text="<", relief="flat", command=lambda: move(-1)).pack(side="left")
    tk.Button(top, text=">", relief="flat", command=lambda: move(1)).pack(side="right")
    head.pack(in_=top)
    grid.pack(padx=6)
    tk.Button(win, text="今天", relief="flat", command=today).pack(pady=4)
    draw()
    try:
        win.grab_set()
    except Exception:
        pass
    return get_text(name)


# ---------------- 文件、时间与小工具 ----------------
def read_text(path, encoding="utf-8"):
    """读出整个文本文件。"""
    if not os.path.exists(path):
        path = path_of(path)
    with open(path, "r", encoding=encoding) as f:
        return f.read()


def write_text(path, content, encoding="utf-8"):
    """把文字写进文件（覆盖）。"""
    with open(path, "w", encoding=encoding) as f:
        f.write(_str(content))


def exists(path):
    """文件或文件夹是否存在。"""
    return bool(path) and os.path.exists(path)


def now_str(fmt="%Y-%m-%d %H:%M:%S"):
    """当前时间文字。"""
    return time.strftime(fmt)


def today_str():
    """今天的日期 "%Y-%m-%d"。"""
    return time.strftime("%Y-%m-%d")


def rand_int(begin=1, end=100):
    """begin 到 end 之间（含两端）的随机整数。"""
    begin, end = int(_num(begin)), int(_num(end))
    return random.randint(min(begin, end), max(begin, end))


def ReadFromFile(filePath, encoding="utf-8"):
    """读文件；失败返回 False。"""
    try:
        return read_text(filePath, encoding)
    except Exception:
        return False


def WriteToFile(filePath, content, encoding="utf-8", append=False):
    """写文件（可追加）；成功返回 True。"""
    try:
        with open(filePath, "a" if append else "w", encoding=encoding) as f:
            f.write(_str(content))
        return True
    except Exception:
        return False


def CheckExist(path):
    """文件或文件夹是否存在。"""
    return exists(path)


def CreateDir(path):
    """建文件夹（含上级）；成功返回 True。"""
    try:
        os.makedirs(path, exist_ok=True)
        return True
    except Exception:
        return False


def CopyFile(src, dst):
    """复制文件（带时间等信息）。"""
    try:
        shutil.copy2(src, dst)
        return True
    except Exception:
        return False


def MoveFile(src, dst):
    """移动文件。"""
    try:
        shutil.move(src, dst)
        return True
    except Exception:
        return False


def DeleteFile(path):
    """删除文件。"""
    try:
        os.remove(path)
        return True
    except Exception:
        return False


def GetFileExtension(path):
    """扩展名（带点）。"""
    return os.path.splitext(_str(path))[1]


def GetCurrTime():
    """当前时间 "%H:%M:%S"。"""
    return time.strftime("%H:%M:%S")


def GetCurrDate():
    """今天的日期 "%Y-%m-%d"。"""
    return time.strftime("%Y-%m-%d")


def Sleep(seconds=1):
    """暂停几秒（界面会卡住，长时间等待请用 Fun.after）。"""
    time.sleep(max(0.0, float(_num(seconds))))


def RandNumber(start=0, end=100):
    """start 到 end 之间（含两端）的随机整数。"""
    return rand_int(start, end)


def RunApplication(path, *args):
    """启动程序，不等它结束；成功返回 True。"""
    import subprocess
    try:
        subprocess.Popen([_str(path)] + [_str(a) for a in args])
        return True
    except Exception:
        if _IS_WIN and not args:
            try:
                os.startfile(_str(path))
                return True
            except Exception:
                pass
        return False


def IsInt(text):
    """是不是整数。"""
    return re.fullmatch(r"\s*[+-]?\d+\s*", _str(text)) is not None


def IsFloat(text):
    """是不是数（可以带小数点或指数）。"""
    return re.fullmatch(r"\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*", _str(text)) is not None


def IsNumeric(text):
    """是不是数字。"""
    return IsInt(text) or IsFloat(text)


def IsEmail(text):
    """像不像邮箱地址：有 @，最后一个 @ 后面有点，没有空格。"""
    text = _str(text)
    return "@" in text and "." in text.rsplit("@", 1)[1] and not re.search(r"\s", text)


def IsMobilePhone(text):
    """是不是 1 开头的 11 位手机号。"""
    return re.fullmatch(r"1\d{10}", _str(text).strip()) is not None


# ---------------- 资源查找 ----------------
def _res_roots():
    """资源根目录：打包后解压的目录（否则 Fun.py 所在目录），以及不同的当前工作目录。"""
    base = getattr(sys, "_MEIPASS", None) or os.path.dirname(os.path.abspath(__file__))
    roots = [base]
    cwd = os.getcwd()
    if os.path.normcase(os.path.abspath(cwd)) != os.path.normcase(os.path.abspath(base)):
        roots.append(cwd)
    return roots


def _strip_res(name):
    name = _str(name).strip().replace("\\", "/")
    if name.lower().startswith("resources/"):
        name = name[len("resources/"):]
    return name


def _walk_named(folder, filename):
    """在 folder 下（按名字排序地）找所有叫 filename 的文件。"""
    found = []
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames.sort()
        if filename in filenames:
            found.append(os.path.join(dirpath, filename))
    return found


# ---------------- 加密资源（KEL1）透明解密 ----------------
_KEL_MAGIC = b"KEL1"
_KEL_KEY = b"Kelo-Res-Key-v1!"


def _kel_xor(data):
    if not data:
        return b""
    n = len(data)
    stream = (_KEL_KEY * (n // len(_KEL_KEY) + 1))[:n]
    return (int.from_bytes(data, "little") ^ int.from_bytes(stream, "little")).to_bytes(n, "little")


def _kel_unpack(data, path):
    """解开一个 KEL1 容器，返回 (存储的名字, 原文件字节)。"""
    if len(data) < 24 or data[:4] != _KEL_MAGIC:
        raise ValueError("不是 Kelo 加密资源: %s" % path)
    version, name_len = struct.unpack_from("<II", data, 4)
    if version != 1:
        raise ValueError("不支持的加密资源版本: %d" % version)
    pos = 12
    if pos + name_len + 4 > len(data):
        raise ValueError("加密资源文件名损坏: %s" % path)
    name = data[pos:pos + name_len].decode("utf-8", "replace")
    pos += name_len
    (payload_len,) = struct.unpack_from("<I", data, pos)
    pos += 4
    if pos + payload_len + 8 > len(data):
        raise ValueError("加密资源数据损坏: %s" % path)
    payload = data[pos:pos + payload_len]
    pos += payload_len
    flags, checksum = struct.unpack_from("<II", data, pos)
    plain = _kel_xor(payload)
    if flags:
        plain = zlib.decompress(plain)
    if zlib.crc32(plain) & 0xFFFFFFFF != checksum:
        raise ValueError("加密资源校验失败（文件可能被改过）: %s" % path)
    return name, plain


def _kel_cache(name, plain):
    """把解开的内容放进临时目录的缓存，内容不变就复用。"""
    key = hashlib.md5(name.encode("utf-8") + b"|" + plain).hexdigest()[:12]
    folder = os.path.join(tempfile.gettempdir(), "kelo_res_" + key[:6])
    base = os.path.basename(name.replace("\\", "/")) or "res.bin"
    target = os.path.join(folder, key + "_" + base)
    if os.path.isfile(target):
        return target
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".part_")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(plain)
        os.replace(tmp, target)
    except Exception:
        try:
            os.remove(tmp)
        except Exception:
            pass
        raise
    return target


def _kel_candidates(rel):
    rel = _strip_res(rel)
    if not rel:
        return []
    roots = _res_roots()
    found = []
    for r in roots:
        found.append(os.path.join(r, "Resources", rel + ".kel"))
        found.append(os.path.join(r, rel + ".kel"))
    if "/" not in rel:
        for r in roots:
            res = os.path.join(r, "Resources")
            if os.path.isdir(res):
                found.extend(_walk_named(res, rel + ".kel"))
    return found


def _kel_lookup(rel):
    """relative 名字对应的加密资源 → 解密后的缓存路径，没有时 ""。"""
    for candidate in _kel_candidates(rel):
        if not os.path.isfile(candidate):
            continue
        try:
            with open(candidate, "rb") as f:
                name, plain = _kel_unpack(f.read(), candidate)
            return _kel_cache(name, plain)
        except Exception as e:
            print("[Kelo] 加密资源解不开 %s: %s" % (candidate, e))
    return ""


def read_res(name):
    """资源文件的字节（加密的先解密）；找不到返回 b""。"""
    for candidate in _kel_candidates(name):
        if os.path.isfile(candidate):
            try:
                with open(candidate, "rb") as f:
                    return _kel_unpack(f.read(), candidate)[1]
            except Exception as e:
                print("[Kelo] 加密资源解不开 %s: %s" % (candidate, e))
    path = path_of(name)
    if path and os.path.isfile(path):
        with open(path, "rb") as f:
            return f.read()
    return b""


def _assets():
    try:
        return importlib.import_module("_kelo_assets")
    except Exception:
        return None


def asset_names():
    """打包进程序的资源名列表。"""
    mod = _assets()
    try:
        return list(mod.names()) if mod else []
    except Exception:
        return []


def asset_path(name):
    """打包进程序的资源的路径。"""
    mod = _assets()
    try:
        return _str(mod.get_path(name)) if mod else ""
    except Exception:
        return ""


def asset_bytes(name):
    """打包进程序的资源的字节。"""
    mod = _assets()
    try:
        return mod.get_bytes(name) or b"" if mod else b""
    except Exception:
        return b""


def asset_text(name, encoding="utf-8"):
    """打包进程序的资源的文字。"""
    mod = _assets()
    try:
        return _str(mod.get_text(name, encoding)) if mod else ""
    except Exception:
        return ""


def asset_sql(name):
    """打包进程序的 SQL 文本。"""
    return asset_text(name)


_res_hinted = set()


def find_res(name, roots=None):
    """在各资源根目录的 Resources 里找文件；名字不带目录时也按名字在子目录里找。"""
    rel = _strip_res(name)
    if not rel:
        return ""
    hits, seen = [], set()
    for r in roots or _res_roots():
        res = os.path.join(r, "Resources")
        if not os.path.isdir(res):
            continue
        candidates = [os.path.join(res, *rel.split("/"))]
        if "/" not in rel:
            candidates += _walk_named(res, rel)
        for path in candidates:
            key = os.path.normcase(os.path.abspath(path))
            if os.path.isfile(path) and key not in seen:
                seen.add(key)
                hits.append((path, os.path.relpath(path, res).replace(os.sep, "/")))
    if not hits:
        return ""
    hits.sort(key=lambda h: (h[1].count("/"), len(h[1])))
    if len(hits) > 1 and rel not in _res_hinted:
        _res_hinted.add(rel)
        names = [h[1] for h in hits]
        example = next((n for n in names if "/" in n), names[0])
        print("[Kelo] Resources 里有 %d 个同名文件「%s」：%s。要用其中某一个就写它的相对路径，例如 \"%s\"（这次先用 %s）。"
              % (len(hits), rel, "、".join(names), example, names[0]))
    return hits[0][0]


def path_of(rel):
    """资源的绝对路径：加密资源、各根目录、Resources 里按名字找；都没有时给出第一个根目录下的路径。"""
    if not rel:
        return rel
    rel = os.fspath(rel) if not isinstance(rel, str) else rel
    if os.path.isabs(rel) and os.path.exists(rel):
        return rel
    encrypted = _kel_lookup(rel)
    if encrypted:
        return encrypted
    roots = _res_roots()
    for r in roots:
        path = os.path.join(r, rel)
        if os.path.exists(path):
            return path
    hit = find_res(rel, roots)
    if hit:
        return hit
    return os.path.join(roots[0], rel)

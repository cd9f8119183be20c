# -*- coding: utf-8 -*-
# ==========================================================
# Fun.py —— Kelo 运行时公共函数（自动生成，请勿修改）
# 让事件代码可以方便地按名字访问界面上的控件。
# ==========================================================
import os
import re
import sys
import math
import time
import zlib
import types
import struct
import functools
import importlib
import tkinter as tk
from tkinter import ttk


class _Later(object):
    """第一次用到时才导入的标准库模块：多数窗体用不到它们，启动时就不花这份时间。"""
    __slots__ = ("_name",)

    def __init__(self, name):
        self._name = name

    def _module(self):
        module = importlib.import_module(self._name)
        globals()[self._name] = module
        return module

    def __getattr__(self, attr):
        return getattr(self._module(), attr)

    def __setattr__(self, attr, value):
        if attr == "_name":
            object.__setattr__(self, attr, value)
        else:
            setattr(self._module(), attr, value)

    def __delattr__(self, attr):
        delattr(self._module(), attr)

    def __repr__(self):
        return "<module %r (not imported yet)>" % (self._name,)


json = _Later("json")
random = _Later("random")
shutil = _Later("shutil")
hashlib = _Later("hashlib")
inspect = _Later("inspect")
tempfile = _Later("tempfile")
threading = _Later("threading")
traceback = _Later("traceback")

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
            if cache.get("plain") is None:
                cache["plain"] = tk.PhotoImage(file=path_of(state["file"]), master=canvas)
            items.append((width // 2, height // 2, "center", cache["plain"]))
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
                      width=max(40, c.winfo_width() - 16),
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
                smooth = self._smooth(xs, values)
                if smooth is None:
                    ax.plot(xs, values, marker="o", label=label(i))
                else:
                    ax.plot(smooth[0], smooth[1], label=label(i))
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
            return None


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
    top = tk.Frame(win)
    head = tk.Label(top, font=(_FONT_UI, 11, "bold"))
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

    top.pack(fill="x", padx=6, pady=4)
    tk.Button(top, text="<", relief="flat", command=lambda: move(-1)).pack(side="left")
    tk.Button(top, text=">", relief="flat", command=lambda: move(1)).pack(side="right")
    head.pack()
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
# 密钥跟着每个程序一起发出去：加密只是让资源不那么一眼可见，不是保密。
_KEL_MAGIC = b"KEL1"
_KEL_KEY = b"@KELO_RESOURCE_KEY@"


def _kel_xor(data):
    if not data:
        return b""
    n = len(data)
    stream = (_KEL_KEY * (n // len(_KEL_KEY) + 1))[:n]
    return (int.from_bytes(data, "little") ^ int.from_bytes(stream, "little")).to_bytes(n, "little")


def _kel_unpack(data, path):
    """解开一个 KEL1 容器，返回 (存储的名字, 原文件字节)。"""
    name, plain, checksum = _kel_open(data, path)
    if zlib.crc32(plain) & 0xFFFFFFFF != checksum:
        raise ValueError("加密资源校验失败（文件可能被改过）: %s" % path)
    return name, plain


def _kel_open(data, path):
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
    return name, plain, checksum


def _kel_base_name(name):
    """存储名字的最后一段（/ 和 \\ 都算分隔符）；空、"." 和 ".." 都用 res.bin。"""
    base = re.split(r"[\\/]", _str(name))[-1]
    return "res.bin" if base in ("", ".", "..") else base


def _kel_user_dir():
    """本用户自己的缓存目录（0700，属主必须是自己），不能用时返回 ""。"""
    if hasattr(os, "getuid"):
        tag = str(os.getuid())
    else:
        tag = re.sub(r"[^0-9A-Za-z_.-]", "_", os.environ.get("USERNAME", "") or "user")
    folder = os.path.join(tempfile.gettempdir(), "kelo_cache_" + tag)
    try:
        os.mkdir(folder, 0o700)
    except FileExistsError:
        pass
    except OSError:
        return ""
    try:
        st = os.lstat(folder)
    except OSError:
        return ""
    import stat as _stat
    if not _stat.S_ISDIR(st.st_mode):
        return ""
    if hasattr(os, "getuid") and (st.st_uid != os.getuid() or st.st_mode & 0o077):
        return ""
    return folder


def _kel_file_crc(path):
    crc = 0
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            crc = zlib.crc32(block, crc)
    return crc & 0xFFFFFFFF


def _kel_cache(name, plain):
    """把解开的内容放进本用户的缓存，内容不变（校验相同）就复用；写不了时返回 ""。"""
    key = hashlib.md5(name.encode("utf-8") + b"|" + plain).hexdigest()[:12]
    user_dir = _kel_user_dir()
    if not user_dir:
        return ""
    folder = os.path.join(user_dir, "kelo_res_" + key[:6])
    target = os.path.join(folder, key + "_" + _kel_base_name(name))
    crc = zlib.crc32(plain) & 0xFFFFFFFF
    try:
        if os.path.isfile(target) and not os.path.islink(target) and _kel_file_crc(target) == crc:
            return target
    except OSError:
        pass
    tmp = ""
    try:
        os.makedirs(folder, 0o700, exist_ok=True)
        fd, tmp = tempfile.mkstemp(dir=folder, prefix=".part_")   # 独占创建
        with os.fdopen(fd, "wb") as f:
            f.write(plain)
        os.replace(tmp, target)
    except Exception:
        if tmp:
            try:
                os.remove(tmp)
            except Exception:
                pass
        return ""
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
            cached = _kel_cache(name, plain)
            if cached:
                return cached
            print("[Kelo] 加密资源解不开 %s: %s" % (candidate, "缓存目录不能写"))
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
    rel = os.fspath(rel) if isinstance(rel, os.PathLike) else str(rel)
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


# ---------------- 窗口、窗体与跳转 ----------------
def set_title(text):
    """主窗口标题。"""
    try:
        _root().title(_str(text))
    except Exception:
        pass


def SetWindowTitle(title=""):
    """主窗口标题（老写法）。"""
    set_title(title)


def center(window=None):
    """把窗口放到屏幕中间。"""
    win = _g(window) if window is not None else _root()
    try:
        win.update_idletasks()
        w = win.winfo_width() if win.winfo_width() > 1 else win.winfo_reqwidth()
        h = win.winfo_height() if win.winfo_height() > 1 else win.winfo_reqheight()
        x = max(0, (win.winfo_screenwidth() - w) // 2)
        y = max(0, (win.winfo_screenheight() - h) // 2)
        win.geometry("+%d+%d" % (x, y))
    except Exception:
        pass


def close(widget=None):
    """关闭控件或窗口；不给参数时关闭主窗口。"""
    target = _g(widget) if widget is not None else _root()
    try:
        target.destroy()
    except Exception:
        pass


def DestroyUI(uiName=None):
    """关闭窗体：单独打开的窗体关它的窗口，否则关闭主窗口。"""
    win = None
    if uiName:
        low = _str(uiName).lower() + "_win"
        win = next((w for k, w in _widgets.items() if k.lower() == low and _alive(w)), None)
    try:
        (win or _root()).destroy()
    except Exception:
        pass


def ExitApplication():
    """退出程序。"""
    try:
        _root().destroy()
    except Exception:
        pass


def attach_titlebar(root_window, bar):
    """登记自定义标题栏；之后 minimize / maximize / close_window 可用。"""
    global _titlebar
    _titlebar = {"root": root_window, "bar": bar, "geom": None}
    return True


def minimize():
    """最小化（自定义标题栏的窗口）。"""
    if not _titlebar:
        return False
    win = _titlebar["root"]
    try:
        win.overrideredirect(False)
        win.iconify()
        if not _titlebar.get("map_bound"):
            _titlebar["map_bound"] = True

            def restored(event):
                if event.widget is win and win.state() == "normal":
                    win.overrideredirect(True)
            win.bind("<Map>", restored, add="+")
        return True
    except Exception:
        return False


def maximize():
    """最大化 / 还原（自定义标题栏的窗口）。"""
    if not _titlebar:
        return False
    win = _titlebar["root"]
    try:
        if _titlebar["geom"] is None:
            _titlebar["geom"] = win.geometry()
            win.geometry("%dx%d+0+0" % (win.winfo_screenwidth(), win.winfo_screenheight()))
        else:
            win.geometry(_titlebar["geom"])
            _titlebar["geom"] = None
        return True
    except Exception:
        return False


def close_window():
    """关闭主窗口。"""
    win = _titlebar["root"] if _titlebar else _root()
    try:
        win.destroy()
        return True
    except Exception:
        return False


def after(ms, fn):
    """ms 毫秒后在界面线程里执行 fn。"""
    r = _root()
    if r is None:
        return None
    return r.after(max(0, int(_num(ms))), fn)


def set_systray(tray):
    """登记托盘对象。"""
    global _systray
    _systray = tray
    return tray


def systray_exit():
    """从托盘退出程序。"""
    if _systray is not None:
        for method in ("exit_app", "exit"):
            if hasattr(_systray, method):
                try:
                    return getattr(_systray, method)()
                except Exception:
                    break
    ExitApplication()


def systray_show():
    """把主窗口从托盘里叫出来。"""
    if _systray is not None and hasattr(_systray, "show_window"):
        try:
            return _systray.show_window()
        except Exception:
            pass
    try:
        win = _root()
        win.deiconify()
        win.lift()
    except Exception:
        pass


def MaximizeUI():
    """主窗口最大化。"""
    win = _root()
    try:
        win.state("zoomed")
    except Exception:
        try:
            win.attributes("-zoomed", True)   # X11 没有 zoomed 状态，用窗口属性
        except Exception:
            pass


def MinimizeUI():
    """主窗口最小化。"""
    try:
        _root().iconify()
    except Exception:
        pass


def CenterDlg():
    """主窗口居中。"""
    center(_root())


def HideUI():
    """隐藏主窗口。"""
    try:
        _root().withdraw()
    except Exception:
        pass


def SetWindowTransparency(alpha=1.0):
    """主窗口透明度（0~1）。"""
    try:
        _root().attributes("-alpha", max(0.0, min(1.0, float(_num(alpha, 1.0)))))
    except Exception:
        pass


def GetUIRootSize(uiName=None):
    """主窗口的 (宽, 高)。"""
    win = _root()
    try:
        win.update_idletasks()
        return (win.winfo_width(), win.winfo_height())
    except Exception:
        return (0, 0)


def _snake(name):
    """窗体名 → 函数名里用的小写下划线形式。"""
    text = re.sub(r"[^\w]", "_", _str(name).strip()).lstrip("_") or "form"
    if text[0].isdigit():
        text = "_" + text
    text = re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", text)
    return text.lower()


def _form_key(name):
    """和生成器一致的窗体键（LoginForm → login_form，main → main_form）。"""
    text = re.sub(r"[^\w]", "_", _str(name).strip()).lstrip("_") or "form"
    if text[0].isdigit():
        text = "_" + text
    text = re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", text)
    text = re.sub(r"(?<=[A-Z])(?=[A-Z][a-z])", "_", text)
    text = re.sub(r"_+", "_", text.lower())
    return "main_form" if text == "main" else text


def _import_form_module(name):
    try:
        return importlib.import_module(name)
    except ModuleNotFoundError as e:
        if e.name != name:
            traceback.print_exc()
        return None
    except Exception:
        traceback.print_exc()
        return None


def _find_form_funcs(name):
    """按窗体名找它的 (build_ 函数, open_ 函数)，找不到的为 None。"""
    keys = []
    for k in (_form_key(name), _snake(name)):
        if k not in keys:
            keys.append(k)
    modules = []
    for m in (_str(name), _snake(name)):
        if m and m not in modules:
            modules.append(m)
    for m in modules:
        mod = _import_form_module(m)
        if mod is None:
            continue
        for k in keys + [_snake(getattr(mod, "__name__", m)), _form_key(getattr(mod, "__name__", m))]:
            build, opener = getattr(mod, "build_" + k, None), getattr(mod, "open_" + k, None)
            if build or opener:
                return build, opener
        build = next((v for k, v in vars(mod).items() if k.startswith("build_") and callable(v)), None)
        opener = next((v for k, v in vars(mod).items() if k.startswith("open_") and callable(v)), None)
        if build or opener:
            return build, opener
    for mod in list(sys.modules.values()):
        for k in keys:
            build, opener = getattr(mod, "build_" + k, None), getattr(mod, "open_" + k, None)
            if callable(build) or callable(opener):
                return (build if callable(build) else None), (opener if callable(opener) else None)
    return None, None


def GoToUIDialog(uiName, targetUIName, params=None):
    """把目标窗体作为单独的窗口打开，返回窗口。"""
    build, opener = _find_form_funcs(targetUIName)
    if opener is not None:
        return opener()
    if build is None:
        print("[Fun] 找不到窗体模块: %s" % (targetUIName,))
        return None
    win = tk.Toplevel(_root())
    win.title(_str(targetUIName))
    build(win)
    return win


def PopupUIDialog(uiName, targetUIName, params=None):
    """以模态对话框打开目标窗体。"""
    win = GoToUIDialog(uiName, targetUIName, params)
    if isinstance(win, (tk.Toplevel, tk.Tk)):
        try:
            if _root() is not None:
                win.transient(_root())
            win.grab_set()
        except Exception:
            pass
    return win


def GoToUI(uiName, targetUIName, params=None):
    """在主窗口里换成目标窗体（单独打开的窗口保留）。"""
    build, _opener = _find_form_funcs(targetUIName)
    main = _root()
    if build is None or main is None:
        print("[Fun] 找不到窗体模块: %s" % (targetUIName,))
        return None
    for child in main.winfo_children():
        if not isinstance(child, tk.Toplevel):
            child.destroy()
    return build(main)


def LoadUIInWidget(uiName, elementName, targetUIName, params=None):
    """把目标窗体装进一个容器控件里（分隔面板会新加一个窗格）。"""
    host = _g(elementName)
    if host is None:
        print("[Fun] 找不到容器控件: %s" % (elementName,))
        return None
    build, _opener = _find_form_funcs(targetUIName)
    if build is None:
        print("[Fun] 找不到窗体模块: %s" % (targetUIName,))
        return None
    if isinstance(host, tk.PanedWindow):
        host = paned_new_pane(host)
    else:
        for child in host.winfo_children():
            child.destroy()
    return build(host)


def embed_form(parent, form_name, minsize=160):
    """把窗体嵌进容器（分隔面板的每个窗体占一个窗格），返回容器。"""
    host = _g(parent)
    if host is None:
        print("[Fun] 找不到容器控件: %s" % (parent,))
        return None
    try:
        mod = importlib.import_module(form_name)
    except Exception as e:
        print("[Fun] 找不到窗体模块: %s %s" % (form_name, e))
        return None
    build = None
    for key in (_snake(form_name), _form_key(form_name), _str(form_name).lower()):
        build = getattr(mod, "build_" + key, None)
        if build is not None:
            break
    if build is None:
        print("[Fun] 窗体模块里没有 build_ 函数: %s" % (form_name,))
        return None
    if isinstance(host, tk.PanedWindow):
        key = (str(host), form_name)
        pane = _embed_panes.get(key)
        if pane is None or not _alive(pane):
            pane = paned_new_pane(host, minsize)
            _embed_panes[key] = pane
        host = pane
    else:
        for child in host.winfo_children():
            child.destroy()
    build(host)
    return host


def paned_new_pane(paned, minsize=160, bg=None):
    """在分隔面板里加一个窗格（Frame）并返回。"""
    pw = _g(paned)
    if not isinstance(pw, (tk.PanedWindow, ttk.PanedWindow)):
        print("[Fun] paned_new_pane 需要分隔面板控件: %s" % (paned,))
        return None
    pane = tk.Frame(pw, bg=bg or "#ffffff")
    if isinstance(pw, tk.PanedWindow):
        pw.add(pane, minsize=max(0, int(_num(minsize))))
    else:
        pw.add(pane, weight=1)
    return pane


def _later(widget, ms, fn):
    """在主窗口上排定回调（控件先被销毁也不会留下失效的回调命令）。"""
    host = _root() or widget
    try:
        return host.after(ms, fn)
    except Exception:
        return None


def _sash_size(pw):
    horizontal = str(pw.cget("orient")) == "horizontal"
    return (pw.winfo_width() if horizontal else pw.winfo_height()), horizontal


def _sash_put(pw, percent):
    if getattr(pw, "_kelo_sash_moved", False) or not _alive(pw):
        return
    try:
        size, horizontal = _sash_size(pw)
        if len(pw.panes()) < 2 or size <= 1:
            return
        pos = max(1, min(size - 1, int(math.floor(size * float(percent) / 100.0))))
        if horizontal:
            pw.sash_place(0, pos, 1)
        else:
            pw.sash_place(0, 1, pos)
    except Exception:
        pass


def _sash_try(pw, percent, left):
    if getattr(pw, "_kelo_sash_moved", False) or not _alive(pw):
        return
    try:
        size, _h = _sash_size(pw)
        ready = len(pw.panes()) >= 2 and size > 1
    except Exception:
        return
    if not ready:
        if left > 0:
            _later(pw, 60, lambda: _sash_try(pw, percent, left - 1))
        return
    _sash_put(pw, percent)
    _later(pw, 220, lambda: _sash_put(pw, percent))
    _later(pw, 440, lambda: _sash_put(pw, percent))


def paned_sash(paned, percent=50):
    """把分隔条摆到 percent%（用户拖过之后不再自动摆）。"""
    pw = _g(paned)
    if not isinstance(pw, tk.PanedWindow):
        return None
    _paned_sashes[:] = [e for e in _paned_sashes if e[0] is not pw] + [(pw, percent)]
    if not getattr(pw, "_kelo_sash_bound", False):
        pw._kelo_sash_bound = True
        pw.bind("<Button-1>", lambda e: setattr(pw, "_kelo_sash_moved", True), add="+")
    _later(pw, 60, lambda: _sash_try(pw, percent, 40))
    return None


def apply_paned_sashes():
    """立刻摆好所有登记过的分隔条（main.py 在窗口显示前调用）。"""
    for pw, percent in list(_paned_sashes):
        _sash_put(pw, percent)


# ---------------- 控件上的数据 ----------------
def set_data(name, key, value):
    """给控件挂一个键值。"""
    _data.setdefault(_str(name), {})[key] = value


def get_data(name, key, default=None):
    """取控件上挂的值。"""
    return _data.get(_str(name), {}).get(key, default)


def _convert_user(value, datatype):
    try:
        if datatype == "int":
            return int(value)
        if datatype in ("float", "double"):
            return float(value)
    except Exception:
        pass
    return value


def _sync_user(elementName, dataName, entry):
    mod = sys.modules.get("variables")
    if mod is not None and dataName and hasattr(mod, dataName) and not callable(getattr(mod, dataName)):
        try:
            setattr(mod, dataName, entry[0])
        except Exception:
            pass
    if _truthy(entry[2]):
        set_text(elementName, entry[0])


def AddUserData(uiName, elementName, dataName="", datatype="str", datavalue=None, isMapToText=None):
    """登记控件变量：按类型转换，写回 variables 模块，勾了同步显示就显示到控件上。"""
    datatype = _str(datatype or "str").lower()
    key = (_str(elementName), _str(dataName))
    old = _user_data.get(key)
    flag = isMapToText if isMapToText is not None else (old[2] if old else 0)
    entry = [_convert_user(datavalue, datatype), datatype, flag]
    _user_data[key] = entry
    _sync_user(elementName, dataName, entry)


def GetUserData(uiName, elementName, dataName=""):
    """取控件变量（按类型转换）；不存在返回 None。"""
    entry = _user_data.get((_str(elementName), _str(dataName)))
    return _convert_user(entry[0], entry[1]) if entry else None


def set_user_data(uiName, elementName, dataName, value):
    """给控件变量赋值（沿用登记的类型和同步显示）。"""
    old = _user_data.get((_str(elementName), _str(dataName)))
    AddUserData(uiName, elementName, dataName, old[1] if old else "str", value, old[2] if old else None)


def get_user_data(uiName, elementName, dataName):
    """取控件变量。"""
    return GetUserData(uiName, elementName, dataName)


def SetUserData(uiName, elementName, dataName="", datavalue=None):
    """给控件变量赋值（老写法）；没登记过的按文字类型存下，不显示。"""
    key = (_str(elementName), _str(dataName))
    old = _user_data.get(key)
    if old is None:
        _user_data[key] = [datavalue, "str", 0]
        return
    AddUserData(uiName, elementName, dataName, old[1], datavalue, old[2])


def DelUserData(uiName, elementName, dataName=""):
    """删除控件变量。"""
    _user_data.pop((_str(elementName), _str(dataName)), None)


# ---------------- 内置功能组件 ----------------
class Timer(object):
    """定时器：每 interval 毫秒（至少 10）调用一次 callback。"""

    def __init__(self, widget=None, interval=1000, callback=None):
        self.widget = widget
        self.callback = callback
        self.interval = 1000
        self.set_interval(interval)
        self._job = None
        self._host_used = None
        self._running = False

    @property
    def running(self):
        return self._running

    def set_interval(self, interval):
        self.interval = max(10, int(_num(interval, 1000)))

    def _owner_gone(self):
        w = self.widget
        return w is not None and not isinstance(w, str) and not _alive(w)

    def _host(self):
        # 排在主窗口上：所属窗体被关掉时不会留下失效的回调
        host = _root()
        if host is None and self.widget is not None and not self._owner_gone():
            host = _g(self.widget)
        return host

    def start(self, interval=None):
        if interval is not None:
            self.set_interval(interval)
        self._cancel()
        self._running = True
        self._arm()

    def stop(self):
        self._running = False
        self._cancel()

    def _cancel(self):
        if self._job is not None and self._host_used is not None:
            try:
                self._host_used.after_cancel(self._job)
            except Exception:
                pass
        self._job = None

    def _arm(self):
        host = self._host()
        if host is None:
            self._running = False
            return
        try:
            self._host_used = host
            self._job = host.after(self.interval, self._tick)
        except Exception:
            self._running = False

    def _tick(self):
        self._job = None
        if not self._running:
            return
        if self._owner_gone():
            self._running = False
            return
        try:
            if self.callback is not None:
                self.callback()
        except Exception:
            traceback.print_exc()
        if self._running:
            self._arm()


def start_timer(name, interval=None):
    """启动登记过的定时器。"""
    timer = _g(name)
    if isinstance(timer, Timer):
        timer.start(interval)


def stop_timer(name):
    """停止登记过的定时器。"""
    timer = _g(name)
    if isinstance(timer, Timer):
        timer.stop()


class Clipboard(object):
    """剪贴板组件。"""

    def __init__(self, widget=None):
        self.widget = widget

    def _host(self):
        w = _g(self.widget) if self.widget is not None else None
        return w if w is not None and _alive(w) else _root()

    def copy(self, text):
        try:
            host = self._host()
            host.clipboard_clear()
            host.clipboard_append(_str(text))
            host.update_idletasks()
            return True
        except Exception:
            return False

    def paste(self):
        try:
            return _str(self._host().clipboard_get())
        except Exception:
            return ""


class ConfigFile(object):
    """JSON 配置文件：读坏了当作空的；保存先写临时文件再替换，不会留下写了一半的文件。"""

    def __init__(self, path="config.json", auto_save=True):
        path = _str(path) or "config.json"
        self.path = path if os.path.isabs(path) else path_of(path)
        self.auto_save = bool(auto_save)
        self.data = {}
        self.load()

    def load(self):
        try:
            with open(self.path, "r", encoding="utf-8") as f:
                data = json.load(f)
            self.data = data if isinstance(data, dict) else {}
        except Exception:
            self.data = {}
        return self.data

    def save(self):
        folder = os.path.dirname(os.path.abspath(self.path))
        tmp = None
        try:
            os.makedirs(folder, exist_ok=True)
            fd, tmp = tempfile.mkstemp(dir=folder, prefix=".kelo_cfg_", suffix=".tmp")
            with os.fdopen(fd, "w", encoding="utf-8") as f:
                json.dump(self.data, f, ensure_ascii=False, indent=2)
                f.flush()
                os.fsync(f.fileno())
            os.replace(tmp, self.path)
            return True
        except Exception:
            if tmp is not None:
                try:
                    os.remove(tmp)
                except Exception:
                    pass
            return False

    def _after_change(self, save):
        if save or (save is None and self.auto_save):
            return self.save()
        return True

    def get(self, key, default=None):
        return self.data.get(key, default)

    def set(self, key, value, save=None):
        self.data[key] = value
        return self._after_change(save)

    def update(self, values, save=None):
        self.data.update(values or {})
        return self._after_change(save)


# ---- 数据库 ----
_DB_PORTS = {"MYSQL": 3306, "SQLSERVER": 1433, "POSTGRESQL": 5432, "ORACLE": 1521}
_DB_DRIVERS = {
    "MYSQL": ("pymysql", "连 MySQL 需要 pymysql：pip install pymysql"),
    "POSTGRESQL": ("psycopg2", "连 PostgreSQL 需要 psycopg2：pip install psycopg2-binary"),
    "SQLSERVER": ("pyodbc", "连 SQLServer 需要 pyodbc：pip install pyodbc"),
    "ORACLE": ("oracledb", "连 Oracle 需要 oracledb：pip install oracledb"),
}
# 只在拆分 SQL 时用到：第一次用时才编译（re 会记住编译结果），不占程序启动的时间
_WORD = r"[\w$]"
_DOLLAR_TAG = r"\$(?:[A-Za-z_\u0080-\uffff][\w]*)?\$"


def _sql_skip(sql, i, dialect):
    """sql[i] 开始的字符串、带引号的名字或注释的结束位置；不是这些时返回 i。"""
    n = len(sql)
    c = sql[i]
    nxt = sql[i + 1] if i + 1 < n else ""
    if c == "-" and nxt == "-":
        if dialect == "MYSQL" and i + 2 < n and not sql[i + 2].isspace():
            return i
        end = sql.find("\n", i)
        return n if end < 0 else end
    if c == "#" and dialect == "MYSQL":
        end = sql.find("\n", i)
        return n if end < 0 else end
    if c == "/" and nxt == "*":
        depth, j = 1, i + 2
        while j < n and depth:
            if sql.startswith("*/", j):
                depth, j = depth - 1, j + 2
            elif dialect == "POSTGRESQL" and sql.startswith("/*", j):
                depth, j = depth + 1, j + 2
            else:
                j += 1
        return j
    if dialect == "POSTGRESQL" and c == "$" and (i == 0 or not re.compile(_WORD).match(sql[i - 1])):
        m = re.compile(_DOLLAR_TAG).match(sql, i)
        if m:
            end = sql.find(m.group(0), m.end())
            return n if end < 0 else end + len(m.group(0))
    if dialect == "ORACLE" and c in "qQ" and nxt == "'" and i + 2 < n and (i == 0 or not re.compile(_WORD).match(sql[i - 1])):
        closing = {"[": "]", "{": "}", "(": ")", "<": ">"}.get(sql[i + 2], sql[i + 2])
        end = sql.find(closing + "'", i + 3)
        return n if end < 0 else end + 2
    if c in "'\"" or (c == "`" and dialect == "MYSQL"):
        backslash = dialect == "MYSQL" and c != "`"
        if dialect == "POSTGRESQL" and c == "'" and i > 0 and sql[i - 1] in "eE" \
                and (i == 1 or not re.compile(_WORD).match(sql[i - 2])):
            backslash = True
        j = i + 1
        while j < n:
            ch = sql[j]
            if backslash and ch == "\\":
                j += 2
                continue
            if ch == c:
                if j + 1 < n and sql[j + 1] == c:
                    j += 2
                    continue
                return j + 1
            j += 1
        return n
    return i


def _sql_params(sql, dbtype):
    """把 ? 占位符换成驱动的写法：MySQL / PostgreSQL 用 %s（% 写成 %%），Oracle 用 :1、:2…。
    字符串、带引号的名字和注释里的 ? 不动。"""
    dialect = _str(dbtype).upper()
    if dialect not in ("MYSQL", "POSTGRESQL", "ORACLE"):
        return sql
    percent = dialect != "ORACLE"
    out = []
    count = 0
    i, n = 0, len(sql)
    while i < n:
        end = _sql_skip(sql, i, dialect)
        if end > i:
            chunk = sql[i:end]
            out.append(chunk.replace("%", "%%") if percent else chunk)
            i = end
            continue
        c = sql[i]
        if c == "?":
            count += 1
            out.append("%s" if percent else ":%d" % count)
        elif c == "%" and percent:
            out.append("%%")
        else:
            out.append(c)
        i += 1
    return "".join(out)


class Database(object):
    """数据库组件：SQLite 直接可用；MySQL、PostgreSQL、SQL Server、Oracle 用到时才导入驱动。
    SQL 里一律用 ? 做占位符。"""

    def __init__(self, path="data.db", dbtype="SQLITE", host="localhost", port=0, user="", password="",
                 database=""):
        dbtype = _str(dbtype or "SQLITE").upper()
        self.dbtype = "POSTGRESQL" if dbtype == "POSTGRES" else dbtype
        self.host, self.user, self.password, self.database = _str(host), _str(user), _str(password), _str(database)
        self.port = int(_num(port, 0)) or _DB_PORTS.get(self.dbtype, 0)
        self.conn = None
        self._lock = threading.RLock()
        path = _str(path)
        if self.dbtype != "SQLITE":
            if "://" in path:
                self._read_url(path)
            self.path = ""
        else:
            self.path = self._sqlite_path(path or "data.db")

    def _read_url(self, url):
        from urllib.parse import urlsplit, unquote
        parts = urlsplit(url)
        self.host = parts.hostname or self.host
        if parts.port:
            self.port = parts.port
        if parts.username is not None:
            self.user = unquote(parts.username)
        if parts.password is not None:
            self.password = unquote(parts.password)
        if parts.path.strip("/"):
            self.database = unquote(parts.path.strip("/"))

    @staticmethod
    def _sqlite_path(name):
        if name == ":memory:" or os.path.isabs(name):
            return name
        path = path_of(name)
        if os.path.exists(path):
            return path
        for folder in (os.path.join("assets", "legacy"), os.path.join("Resources", "legacy")):
            candidate = os.path.join(os.getcwd(), folder, name)
            if os.path.exists(candidate):
                return candidate
        return path

    def _driver(self):
        module, message = _DB_DRIVERS[self.dbtype]
        try:
            return importlib.import_module(module)
        except ImportError:
            raise RuntimeError(message)

    def connect(self):
        with self._lock:
            if self.conn is not None:
                return self.conn
            t = self.dbtype
            if t == "SQLITE":
                import sqlite3
                self.conn = sqlite3.connect(self.path, check_same_thread=False)
            elif t == "MYSQL":
                self.conn = self._driver().connect(host=self.host, port=self.port, user=self.user,
                                                   password=self.password, database=self.database,
                                                   charset="utf8mb4")
            elif t == "POSTGRESQL":
                self.conn = self._driver().connect(host=self.host, port=self.port, user=self.user,
                                                   password=self.password, dbname=self.database)
            elif t == "SQLSERVER":
                self.conn = self._driver().connect(
                    "DRIVER={ODBC Driver 17 for SQL Server};SERVER=%s,%d;DATABASE=%s;UID=%s;PWD=%s"
                    % (self.host, self.port, self.database, self.user, self.password))
            elif t == "ORACLE":
                self.conn = self._driver().connect(user=self.user, password=self.password,
                                                   dsn="%s:%d/%s" % (self.host, self.port, self.database))
            else:
                raise RuntimeError("不支持的数据库类型：" + t)
            return self.conn

    @staticmethod
    def _args(args):
        if args is None:
            return ()
        if isinstance(args, dict):
            return args
        if isinstance(args, (str, bytes)) or not hasattr(args, "__iter__"):
            return (args,)
        return tuple(args)

    def _run(self, sql, args, many=False, fetch=None):
        with self._lock:
            conn = self.connect()
            cur = conn.cursor()
            try:
                if many:
                    rows = [self._args(r) for r in args]
                    if not rows:
                        return 0
                    cur.executemany(_sql_params(sql, self.dbtype), rows)
                else:
                    params = self._args(args)
                    if params:
                        cur.execute(_sql_params(sql, self.dbtype), params)
                    else:
                        # 没有参数时驱动不做 % 替换，语句原样发送
                        cur.execute(sql)
                if fetch == "rows":
                    result = [tuple(r) for r in cur.fetchall()]
                elif fetch == "dicts":
                    names = [d[0] for d in (cur.description or [])]
                    result = [dict(zip(names, r)) for r in cur.fetchall()]
                else:
                    result = cur.rowcount
                conn.commit()
                return result
            except Exception:
                # 失败的语句整体撤销，连接还能接着用
                try:
                    conn.rollback()
                except Exception:
                    pass
                raise
            finally:
                try:
                    cur.close()
                except Exception:
                    pass

    def query(self, sql, args=()):
        return self._run(sql, args, fetch="rows")

    def query_dict(self, sql, args=()):
        return self._run(sql, args, fetch="dicts")

    def execute(self, sql, args=()):
        return self._run(sql, args)

    def executemany(self, sql, rows):
        return self._run(sql, list(rows or []), many=True)

    def close(self):
        with self._lock:
            if self.conn is not None:
                try:
                    self.conn.close()
                finally:
                    self.conn = None


class Http(object):
    """HTTP 组件（urllib）：任何失败都返回 ""。只访问 http / https 地址。"""

    def __init__(self, base_url="", timeout=10):
        self.base_url = _str(base_url)
        self.timeout = max(1.0, float(_num(timeout, 10)))

    def _url(self, url, params=None):
        from urllib.parse import urlencode
        url = _str(url)
        if not url.lower().startswith("http"):
            base = self.base_url.rstrip("/")
            url = base + "/" + url.lstrip("/") if url else base
        if params:
            query = urlencode(params, doseq=True) if not isinstance(params, str) else params
            url += ("&" if "?" in url else "?") + query
        return url

    def _send(self, url, body=None):
        from urllib.request import Request, urlopen
        if not url.lower().startswith(("http://", "https://")):
            return ""
        headers = {"User-Agent": "Kelo/2.0"}
        if body is not None:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        try:
            with urlopen(Request(url, data=body, headers=headers), timeout=self.timeout) as resp:
                raw = resp.read()
                charset = resp.headers.get_content_charset() or "utf-8"
            return raw.decode(charset, "replace")
        except Exception:
            return ""

    def get(self, url="", params=None):
        return self._send(self._url(url, params))

    def post(self, url="", data=None):
        from urllib.parse import urlencode
        if data is None:
            body = b""
        elif isinstance(data, bytes):
            body = data
        elif isinstance(data, str):
            body = data.encode("utf-8")
        else:
            body = urlencode(data, doseq=True).encode("utf-8")
        return self._send(self._url(url), body)

    def json(self, url="", params=None):
        text = self.get(url, params)
        try:
            return json.loads(text)
        except Exception:
            return None


# ---------------- 运行时创建控件（流式排版） ----------------
def set_ai_area(x, y, w, h):
    """声明运行时创建控件可以用的区域，并把排版游标放回左上角。"""
    global _AI_AREA, _AI_CURSOR
    _AI_AREA = (int(_num(x)), int(_num(y)), max(1, int(_num(w))), max(1, int(_num(h))))
    _AI_CURSOR = [_AI_AREA[0] + 12, _AI_AREA[1] + 12, 0]


def _ai_area():
    if _AI_AREA is not None:
        return _AI_AREA
    width, height = 780, 520
    win = _root()
    try:
        win.update_idletasks()
        if win.winfo_width() > 1 and win.winfo_height() > 1:
            width, height = win.winfo_width(), win.winfo_height()
    except Exception:
        pass
    return (12, height // 2, width - 24, int(height * 0.45))


def suggest_position(kind="Chart", w=None, h=None):
    """下一个运行时控件的位置和大小 {"x", "y", "w", "h"}（放得下就接在右边，否则换行）。"""
    global _AI_CURSOR
    ax, ay, aw, ah = _ai_area()
    if _AI_CURSOR is None:
        _AI_CURSOR = [ax + 12, ay + 12, 0]
    dw, dh = _AI_KIND_SIZE.get(kind, (240, 120))
    width = int(_num(w)) if w else dw
    height = int(_num(h)) if h else dh
    width = max(60, min(width, max(60, aw - 24)))
    height = max(24, min(height, max(24, ah - 24)))
    cx, cy, row = _AI_CURSOR
    if cx + width > ax + aw and cx > ax + 12:
        cx, cy, row = ax + 12, cy + row + 12, 0
    if cy + height > ay + ah:
        cx, cy, row = ax + 8, ay + 8, 0
    _AI_CURSOR = [cx + width + 12, cy, max(row, height)]
    return {"x": cx, "y": cy, "w": width, "h": height}


_AI_KINDS = {"button": "Button", "entry": "Entry", "text": "Text", "labelframe": "LabelFrame",
             "frame": "Frame", "canvas": "Canvas", "listbox": "ListBox", "combobox": "ComboBox",
             "progress": "Progress", "progressbar": "Progress", "label": "Label"}


def _ai_parent(uiName):
    if uiName:
        host = _g(uiName)
        if host is not None:
            return host
    for w in _widgets.values():
        if isinstance(w, tk.Frame) and getattr(w, "master", None) is not None and _alive(w):
            return w
    return _root()


def _ai_place(widget, kind, x, y, w, h):
    if x is None or y is None:
        pos = suggest_position(kind, w, h)
        x, y, w, h = pos["x"], pos["y"], pos["w"], pos["h"]
    dw, dh = _AI_KIND_SIZE.get(kind, (240, 120))
    opts = {}
    _place_pair(opts, "x", "relx", x)
    _place_pair(opts, "y", "rely", y)
    _place_pair(opts, "width", "relwidth", w if w else dw, 1)
    _place_pair(opts, "height", "relheight", h if h else dh, 1)
    widget.place(**opts)


def CreateElementType(uiName, elementName, elementType, x=None, y=None, w=None, h=None, **kwargs):
    """运行时创建控件并登记；不给位置时自动排版。"""
    kind = _AI_KINDS.get(_str(elementType).replace("_", "").lower(), "Label")
    parent = _ai_parent(uiName)
    if parent is None:
        return None
    bg = kwargs.get("bg", kwargs.get("BGColor", "#ffffff"))
    fg = kwargs.get("fg", kwargs.get("FGColor", "#16202f"))
    text = _str(kwargs.get("text", kwargs.get("textValue", "")))
    if kind == "Button":
        widget = tk.Button(parent, text=text, bg=bg, fg=fg)
    elif kind == "Entry":
        widget = tk.Entry(parent)
        if text:
            widget.insert(0, text)
    elif kind == "Text":
        widget = tk.Text(parent, wrap="word")
        if text:
            widget.insert("1.0", text)
    elif kind == "LabelFrame":
        widget = tk.LabelFrame(parent, text=text, bg=bg, fg=fg)
    elif kind == "Frame":
        widget = tk.Frame(parent, bg=bg)
    elif kind == "Canvas":
        widget = tk.Canvas(parent, bg=bg, highlightthickness=0)
    elif kind == "ListBox":
        widget = tk.Listbox(parent, bg=bg)
    elif kind == "ComboBox":
        widget = ttk.Combobox(parent)
    elif kind == "Progress":
        widget = ttk.Progressbar(parent, maximum=100, value=0)
    else:
        widget = tk.Label(parent, text=text, bg=bg, fg=fg)
    _ai_place(widget, kind, x, y, w, h)
    return register(elementName, widget)


def CreateLabel(uiName=None, elementName="LabelAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建标签。"""
    return CreateElementType(uiName, elementName, "Label", x, y, w, h, **kw)


def CreateButton(uiName=None, elementName="ButtonAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建按钮。"""
    return CreateElementType(uiName, elementName, "Button", x, y, w, h, **kw)


def CreateEntry(uiName=None, elementName="EntryAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建输入框。"""
    return CreateElementType(uiName, elementName, "Entry", x, y, w, h, **kw)


def CreateText(uiName=None, elementName="TextAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建多行文本。"""
    return CreateElementType(uiName, elementName, "Text", x, y, w, h, **kw)


def CreateListBox(uiName=None, elementName="ListAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建列表框。"""
    return CreateElementType(uiName, elementName, "ListBox", x, y, w, h, **kw)


def CreateComboBox(uiName=None, elementName="ComboAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建下拉框。"""
    return CreateElementType(uiName, elementName, "ComboBox", x, y, w, h, **kw)


def CreateFrame(uiName=None, elementName="FrameAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建容器。"""
    return CreateElementType(uiName, elementName, "Frame", x, y, w, h, **kw)


def CreateLabelFrame(uiName=None, elementName="GroupAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建分组框。"""
    return CreateElementType(uiName, elementName, "LabelFrame", x, y, w, h, **kw)


def CreateCanvas(uiName=None, elementName="CanvasAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建画布。"""
    return CreateElementType(uiName, elementName, "Canvas", x, y, w, h, **kw)


def CreateProgress(uiName=None, elementName="ProgressAI", x=None, y=None, w=None, h=None, **kw):
    """运行时创建进度条。"""
    return CreateElementType(uiName, elementName, "Progress", x, y, w, h, **kw)


def CreateChart(elementName="ChartAI", kind="Bar", x=None, y=None, w=None, h=None, title="", xlabel="",
                ylabel="", uiName=None):
    """运行时创建图表。"""
    parent = _ai_parent(uiName)
    if parent is None:
        return None
    chart = create_chart(parent, kind, title, xlabel, ylabel)
    _ai_place(chart, "Chart", x, y, w, h)
    return register(elementName, chart)


def _split_list(value):
    if value is None:
        return []
    if isinstance(value, (list, tuple)):
        return [_str(v) for v in value]
    return [p.strip() for p in re.split(r"[,，]", _str(value)) if p.strip()]


def CreateTable(elementName="TableAI", columns=None, x=None, y=None, w=None, h=None, uiName=None):
    """运行时创建表格（只显示表头的 Treeview）。"""
    parent = _ai_parent(uiName)
    if parent is None:
        return None
    cols = _split_list(columns) or ["列1", "列2"]
    if x is None or y is None:
        pos = suggest_position("Table", w, h)
        x, y, w, h = pos["x"], pos["y"], pos["w"], pos["h"]
    width = int(_num(w)) if w and not isinstance(w, float) else _AI_KIND_SIZE["Table"][0]
    tree = ttk.Treeview(parent, columns=cols, show="headings")
    for col in cols:
        tree.heading(col, text=col)
        tree.column(col, width=max(60, width // len(cols) - 4), anchor="w")
    _ai_place(tree, "Table", x, y, w, h)
    return register(elementName, tree)


def CreateListView(elementName="ListAI", columns=None, x=None, y=None, w=None, h=None, uiName=None):
    """运行时创建列表视图（同 CreateTable）。"""
    return CreateTable(elementName, columns, x, y, w, h, uiName)


# 老工程里的这些调用照常接受，不做事
def SetJSONDataBinder(*args, **kwargs):
    """保留的空函数。"""
    return None


def BindJsonDataToUI(*args, **kwargs):
    """保留的空函数。"""
    return None


def RemoveJsonDataBinder(*args, **kwargs):
    """保留的空函数。"""
    return None


def SetElementScrollbar(*args, **kwargs):
    """保留的空函数。"""
    return None


def SetControlAcceptDrop(*args, **kwargs):
    """保留的空函数。"""
    return None


def SetToolBar(*args, **kwargs):
    """保留的空函数。"""
    return None


# ---------------- 透明控件 ----------------
_see_through = []           # 所有透明复选 / 单选框，转发点击用


def _dark(color):
    m = re.fullmatch(r"#([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})", _str(color).strip())
    if not m:
        return True
    r, g, b = (int(v, 16) for v in m.groups())
    return (299 * r + 587 * g + 114 * b) / 1000.0 < 128


class _SeeThrough(tk.Canvas):
    """自己画文字的画布。Windows 上把键色设成透明（分层窗口）；
    其它系统没有这种窗口，就用父容器的底色当背景。"""

    _OWN = ("text", "fg", "foreground", "font", "anchor", "wraplength")

    def __init__(self, master, text="", fg="#222222", font=None, **kw):
        for key in ("bg", "background"):
            kw.pop(key, None)
        self._text = _str(text)
        self._fg = _str(fg) or "#222222"
        self._font = font or (_FONT_UI, 11)
        self._anchor = "w"
        self._wrap = 0
        kw.setdefault("highlightthickness", 0)
        if "bd" not in kw and "borderwidth" not in kw:
            kw["bd"] = 0
        tk.Canvas.__init__(self, master, bg=self._choose_key(master), **kw)
        self.bind("<Configure>", lambda e: self._paint(), add="+")
        if _IS_WIN:
            self.after_idle(self._layer)

    def _choose_key(self, master=None):
        if not _IS_WIN:
            try:
                return str((master or self.master).cget("bg"))
            except Exception:
                pass
        return "#ffffff" if _dark(self._fg) else "#000000"

    def _layer(self):
        try:
            import ctypes
            user32 = ctypes.windll.user32
            hwnd = self.winfo_id()
            user32.SetWindowLongW(hwnd, -20, user32.GetWindowLongW(hwnd, -20) | 0x80000)
            r, g, b = (v >> 8 for v in self.winfo_rgb(tk.Canvas.cget(self, "bg")))
            user32.SetLayeredWindowAttributes(hwnd, r | (g << 8) | (b << 16), 0, 1)
        except Exception:
            pass

    def _take(self, kw):
        if "text" in kw:
            self._text = _str(kw.pop("text"))
        for key in ("fg", "foreground"):
            if key in kw:
                self._fg = _str(kw.pop(key)) or self._fg
                tk.Canvas.configure(self, bg=self._choose_key())
                if _IS_WIN:
                    self._layer()
        if "font" in kw:
            self._font = kw.pop("font") or self._font
        if "anchor" in kw:
            self._anchor = _str(kw.pop("anchor"))
        if "wraplength" in kw:
            self._wrap = int(_num(kw.pop("wraplength")))

    def configure(self, cnf=None, **kw):
        if isinstance(cnf, dict):
            kw.update(cnf)
        elif isinstance(cnf, str):
            return tk.Canvas.configure(self, cnf)
        if not kw:
            return tk.Canvas.configure(self)
        kw.pop("bg", None)
        kw.pop("background", None)
        self._take(kw)
        if kw:
            tk.Canvas.configure(self, **kw)
        self._paint()

    config = configure

    def cget(self, key):
        if key == "text":
            return self._text
        if key in ("fg", "foreground"):
            return self._fg
        if key == "font":
            return self._font
        if key in ("bg", "background"):
            return tk.Canvas.cget(self, "bg")
        return tk.Canvas.cget(self, key)

    __getitem__ = cget

    def __setitem__(self, key, value):
        self.configure(**{key: value})

    def _size(self):
        w, h = self.winfo_width(), self.winfo_height()
        if w <= 1 or h <= 1:
            w = int(_num(tk.Canvas.cget(self, "width"), 1))
            h = int(_num(tk.Canvas.cget(self, "height"), 1))
        return w, h

    def _paint(self):
        pass


class KeloTransparentLabel(_SeeThrough):
    """透明标签：只画文字。"""

    def __init__(self, master, text="", fg="#222222", font=None, anchor="w", wraplength=0, **kw):
        _SeeThrough.__init__(self, master, text, fg, font, **kw)
        self._anchor = _str(anchor) or "w"
        self._wrap = int(_num(wraplength))
        self._paint()

    def _paint(self):
        if not _alive(self):
            return
        self.delete("all")
        w, h = self._size()
        if self._anchor == "center":
            x, anchor, justify = w / 2.0, "center", "center"
        elif self._anchor in ("e", "right"):
            x, anchor, justify = w - 2, "e", "right"
        else:
            x, anchor, justify = 2, "w", "left"
        self.create_text(x, h / 2.0, text=self._text, fill=self._fg, font=self._font, anchor=anchor,
                         justify=justify, width=max(0, self._wrap))


class _SeeThroughToggle(_SeeThrough):
    def __init__(self, master, text="", fg="#222222", font=None, variable=None, value="", **kw):
        self._command = kw.pop("command", None)
        self._selectcolor = kw.pop("selectcolor", "#ffffff")
        _SeeThrough.__init__(self, master, text, fg, font, **kw)
        self._value = value
        self._var = variable if variable is not None else self._new_var()
        self._trace = None
        try:
            self._trace = self._var.trace_add("write", lambda *a: self._paint())
        except Exception:
            pass
        self.bind("<Button-1>", self._click, add="+")
        self.bind("<Destroy>", self._gone, add="+")
        _see_through.append(self)
        _forward_clicks(self)
        self._paint()

    def _gone(self, _e=None):
        if self._trace is not None:
            try:
                self._var.trace_remove("write", self._trace)
            except Exception:
                pass
            self._trace = None
        if self in _see_through:
            _see_through.remove(self)

    def cget(self, key):
        if key == "variable":
            return self._var
        if key == "value":
            return self._value
        if key == "selectcolor":
            return self._selectcolor
        return _SeeThrough.cget(self, key)

    __getitem__ = cget

    def _take(self, kw):
        if "variable" in kw:
            self._gone()
            self._var = kw.pop("variable")
            try:
                self._trace = self._var.trace_add("write", lambda *a: self._paint())
            except Exception:
                pass
            _see_through.append(self)
        if "value" in kw:
            self._value = kw.pop("value")
        if "selectcolor" in kw:
            self._selectcolor = kw.pop("selectcolor")
        if "command" in kw:
            self._command = kw.pop("command")
        _SeeThrough._take(self, kw)

    def _click(self, _e=None):
        self.invoke()

    def invoke(self):
        self._toggle()
        if self._command is not None:
            return self._command()
        return None

    def _paint(self):
        if not _alive(self):
            return
        self.delete("all")
        w, h = self._size()
        top = (h - 13) / 2.0
        self._mark(2, top, self._selected())
        self.create_text(21, h / 2.0, text=self._text, fill=self._fg, font=self._font, anchor="w")


class KeloTransparentCheck(_SeeThroughToggle):
    """透明复选框。"""

    def _new_var(self):
        return tk.BooleanVar(master=self, value=False)

    def _selected(self):
        try:
            return _truthy(self._var.get())
        except Exception:
            return False

    def _toggle(self):
        self._var.set(not self._selected())

    def select(self):
        self._var.set(True)

    def deselect(self):
        self._var.set(False)

    def _mark(self, x, y, on):
        self.create_rectangle(x, y, x + 13, y + 13, outline=self._fg, fill=self._selectcolor)
        if on:
            self.create_line(x + 3, y + 7, x + 5.5, y + 10, x + 10, y + 3, fill=self._fg, width=2)


class KeloTransparentRadio(_SeeThroughToggle):
    """透明单选框。"""

    def _new_var(self):
        return tk.StringVar(master=self, value="")

    def _selected(self):
        try:
            return _str(self._var.get()) == _str(self._value)
        except Exception:
            return False

    def _toggle(self):
        self._var.set(self._value)

    def select(self):
        self._var.set(self._value)

    def deselect(self):
        if self._selected():
            self._var.set("")

    def _mark(self, x, y, on):
        self.create_oval(x, y, x + 13, y + 13, outline=self._fg, fill=self._selectcolor)
        if on:
            self.create_oval(x + 4, y + 4, x + 9, y + 9, outline=self._fg, fill=self._fg)


def _forward_clicks(toggle):
    """每个顶层窗口绑一次：点到透明框的键色（点击穿透到了下面的控件）时，把点击转给它。"""
    try:
        top = toggle.winfo_toplevel()
    except Exception:
        return
    if getattr(top, "_kelo_see_through_bound", False):
        return
    top._kelo_see_through_bound = True
    top.bind("<Button-1>", _forward_click, add="+")


def _drawn_below(under, toggle):
    chain = []
    w = toggle
    while w is not None:
        chain.append(w)
        w = getattr(w, "master", None)
    if any(under is c for c in chain):
        return True
    u = under
    while u is not None:
        parent = getattr(u, "master", None)
        for c in chain:
            if parent is not None and c.master is parent and c is not u:
                kids = parent.winfo_children()
                if u in kids and c in kids:
                    return kids.index(u) < kids.index(c)
        u = parent
    return False


def _forward_click(event):
    x, y = event.x_root, event.y_root
    try:
        under = event.widget.winfo_containing(x, y)
    except Exception:
        return
    if under is None:
        return
    for toggle in reversed(list(_see_through)):
        try:
            if not toggle.winfo_ismapped() or under is toggle:
                continue
            tx, ty = toggle.winfo_rootx(), toggle.winfo_rooty()
            inside = tx <= x < tx + toggle.winfo_width() and ty <= y < ty + toggle.winfo_height()
            if inside and _drawn_below(under, toggle):
                toggle.event_generate("<Button-1>", x=x - tx, y=y - ty)
                return
        except Exception:
            continue


# ---------------- 开关图片 ----------------
_switch_cache = {}


def _switch_img(color, on):
    """30×16 的开关图：胶囊底色 + 白色圆钮（开在右、关在左）。"""
    key = (_str(color), bool(on))
    img = _switch_cache.get(key)
    if img is not None:
        return img
    img = tk.PhotoImage(master=_root(), width=30, height=16)
    knob_x = 21 if on else 9
    for y in range(16):
        runs, current, start = [], None, 0
        for x in range(31):
            colour = None
            if x < 30:
                px, py = x + 0.5, y + 0.5
                cx = min(max(px, 8), 22)
                d = math.hypot(px - cx, py - 8)
                if math.hypot(px - knob_x, py - 8) <= 5:
                    colour = "#ffffff"
                elif d <= 7:
                    colour = _str(color) or "#cfd8e6"
                elif d <= 8:
                    colour = "#8c98aa"
            if colour != current:
                if current is not None:
                    runs.append((current, start, x))
                current, start = colour, x
        for colour, x0, x1 in runs:
            img.put(colour, to=(x0, y, x1, y + 1))
    _switch_cache[key] = img
    return img


def _keep_switch_images(name, off, on):
    """把开关的两张图记在控件名下，防止被回收。"""
    _images[_str(name)] = (off, on)


# ---------------- 中文关键字参数 ----------------
_KW_ALIASES = {
    "界面名称": "uiName", "目标界面": "targetUIName", "控件名称": "elementName", "控件": "widget",
    "父节点": "parentItem", "子节点列表": "children", "文字内容": "text", "字符串文本": "textValue",
    "列表项文字": "itemText", "分页标题": "pageText", "一行里的各列内容": "rowTextList", "内容": "content",
    "标题": "title", "提示文字": "prompt", "值": "value", "各列的值": "values", "数据值": "datavalue",
    "数据名称": "dataName", "数据类型": "datatype", "数据字典": "dict", "颜色": "color", "字号": "fontSize",
    "字体": "fontFamily", "字形粗细": "fontWeight", "是否斜体": "italic", "是否加粗": "bold", "大小": "size",
    "透明度": "alpha", "鼠标指针": "cursor", "图片路径": "imagePath", "图标文件": "icon", "展开或收起": "flag",
    "菜单标识": "key", "按钮标识": "key", "上级菜单": "parent", "哪一项": "target", "图标路径": "iconPath",
    "是否显示": "visible", "是否启用": "enabled", "是否勾选": "checked", "x坐标": "x", "y坐标": "y",
    "宽度": "w", "高度": "h", "序号": "index", "行号": "row", "列号": "col", "分页序号": "pageIndex",
    "文件路径": "path", "源文件路径": "src", "目标文件路径": "dst", "相对路径": "rel", "扩展名": "ext",
    "文件类型": "filetypes", "编码": "encoding", "类型": "type", "秒数": "seconds", "开始值": "start",
    "结束值": "end", "参数a": "a", "参数b": "b", "进度值": "value", "单元格内容": "value", "第几项": "index",
    "第几页": "index", "起始值": "begin", "图片文件": "file", "默认扩展名": "defaultextension",
    "是否展开": "opened", "窗口": "window", "窗体名称": "form_name", "时间格式": "fmt", "是否追加": "append",
    "默认值": "default", "上级节点": "parent", "容器控件": "parent", "间隔毫秒": "delay",
}


def _kelo_wrap(fn):
    """让函数接受中文参数名：先按别名表翻译，仍不认识的依次补到还没给值的位置参数上。
    参数表在第一次带关键字参数调用时才读（启动时给几百个函数读参数表太慢）。"""
    shape = []   # [已知参数名, 位置参数名, 是否接受 **kwargs]；读不出参数表时为 [None]

    def _shape():
        if not shape:
            try:
                params = list(inspect.signature(fn).parameters.values())
            except (TypeError, ValueError):
                shape.append(None)
                return None
            shape.append(set(p.name for p in params if p.kind in (p.POSITIONAL_OR_KEYWORD, p.KEYWORD_ONLY)))
            shape.append([p.name for p in params if p.kind == p.POSITIONAL_OR_KEYWORD])
            shape.append(any(p.kind == p.VAR_KEYWORD for p in params))
        return shape if shape[0] is not None else None

    @functools.wraps(fn)
    def _kelo_call(*args, **kwargs):
        if not kwargs:
            return fn(*args)
        read = _shape()
        if read is None:
            return fn(*args, **kwargs)
        known, slots, open_kw = read
        given, unknown = {}, []
        for key, value in kwargs.items():
            name = key if key in known else _KW_ALIASES.get(key, key)
            if name in known and name not in given:
                given[name] = value
            else:
                unknown.append((name, value))
        free = [s for s in slots[len(args):] if s not in given]
        for name, value in unknown:
            if open_kw or not free:
                given[name] = value
            else:
                given[free.pop(0)] = value
        return fn(*args, **given)

    return _kelo_call


def _kelo_wrap_module():
    namespace = globals()
    for name, obj in list(namespace.items()):
        if not name.startswith("_") and isinstance(obj, types.FunctionType) and obj.__module__ == __name__:
            namespace[name] = _kelo_wrap(obj)


_kelo_wrap_module()


# ---------------- 功能组件（kelo_modules.py，有才导入） ----------------
_COMPONENTS = ("Serial", "Bluetooth", "Socket", "Mqtt", "Smtp", "Ssh", "Usb", "Wmi", "Win32", "Printer",
               "WebView", "Selenium", "Camera", "VideoPlayer", "AudioPlayer", "AudioCapture", "RecordScript",
               "ObjectRecognizer", "Dht", "AiChat", "AiImage", "AiTts", "AiWork", "AiAgent", "FileReader",
               "DataTable")
try:
    import kelo_modules as _kelo_modules
    _kelo_modules._bind(sys.modules[__name__])
    for _name in _COMPONENTS:
        if hasattr(_kelo_modules, _name):
            globals()[_name] = getattr(_kelo_modules, _name)
except Exception:
    pass

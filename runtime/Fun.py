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
import _thread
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


# 不常用的函数（表格、选项卡与树、画布、图表、对话框、文件、定时器、数据库、运行时建控件、透明控件、老写法）放在
# kelo_fun_more.py 里，第一次用到其中的名字时才载入：窗体启动时不用编译它们。
_MORE_MODULE = "kelo_fun_more"
_MORE_NAMES = frozenset((
    "AddItemText", "AddLineText", "AddPage", "AddRowText", "AddTreeItem", "AppendText", "AskBox",
    "AskCancelBox", "BindJsonDataToUI", "CenterDlg", "Chart", "CheckExist", "Clear", "ClearChart",
    "Clipboard", "ColorDialog", "ConfigFile", "CopyFile", "CreateButton", "CreateCanvas", "CreateChart",
    "CreateComboBox", "CreateDir", "CreateElementType", "CreateEntry", "CreateFrame", "CreateLabel",
    "CreateLabelFrame", "CreateListBox", "CreateListView", "CreateProgress", "CreateTable", "CreateText",
    "Database", "DelItemText", "DeleteAllRows", "DeleteFile", "DeleteRow", "DestroyElement", "DestroyUI",
    "ExitApplication", "ExpandAllTreeItem", "FileDialog", "FontDialog", "GetAllRowTextList", "GetBGColor",
    "GetCellText", "GetCurrDate", "GetCurrTime", "GetCurrentValue", "GetElement", "GetElementName",
    "GetElementXYWH", "GetFileExtension", "GetSelectText", "GetSelectedPageIndex", "GetSelectedRowIndex",
    "GetSelectedTreeItem", "GetText", "GetTextColor", "GetUIRootSize", "GetValue", "GetValueList", "GoToUI",
    "GoToUIDialog", "HideUI", "Http", "InputBox", "InsertText", "IsEmail", "IsEnable", "IsFloat", "IsInt",
    "IsMobilePhone", "IsNumeric", "IsVisible", "KeloTransparentCheck", "KeloTransparentLabel",
    "KeloTransparentRadio", "LoadUIInWidget", "MaximizeUI", "MessageBox", "MessageBoxError",
    "MessageBoxInfo", "MinimizeUI", "MoveFile", "OpenFile", "PopupUIDialog", "RandNumber", "ReadFromFile",
    "RemoveImage", "RemoveJsonDataBinder", "RunApplication", "SaveFile", "SelectColor", "SelectDirectory",
    "SelectPage", "SelectRow", "SetBGColor", "SetControlAcceptDrop", "SetCurrentValue", "SetCursor",
    "SetElementScrollbar", "SetElementWH", "SetElementXY", "SetElementXYWH", "SetEnable", "SetFocus",
    "SetFont", "SetImage", "SetJSONDataBinder", "SetText", "SetTextColor", "SetToolBar", "SetValue",
    "SetValueList", "SetVisible", "SetWindowIco", "SetWindowTitle", "SetWindowTransparency", "Sleep",
    "Timer", "UpdateChart", "UpdateChartData", "WriteToFile", "_AI_KINDS", "_CANVAS_EVENTS", "_CHART_FONTS",
    "_DB_DRIVERS", "_DB_PORTS", "_DOLLAR_TAG", "_SeeThrough", "_SeeThroughToggle", "_WORD", "_ai_area",
    "_ai_parent", "_ai_place", "_assets", "_canvas", "_chart_series", "_column_index", "_columns", "_coord",
    "_dark", "_dash", "_draw_opts", "_drawn_below", "_ext", "_ext_call", "_forward_click", "_forward_clicks",
    "_is_scalar", "_is_seq", "_msgbox", "_node_by_text", "_path_result", "_row_item", "_row_values", "_rows",
    "_see_through", "_shape", "_split_list", "_sql_params", "_sql_skip", "add_node", "add_page", "add_row",
    "ask", "asset_bytes", "asset_names", "asset_path", "asset_sql", "asset_text", "canvas_bind",
    "canvas_circle", "canvas_clear", "canvas_delete", "canvas_image", "canvas_line", "canvas_move",
    "canvas_oval", "canvas_polygon", "canvas_rect", "canvas_size", "canvas_text", "canvas_unbind",
    "carousel", "carousel_add", "carousel_clear", "carousel_count", "carousel_del", "carousel_index",
    "carousel_last", "carousel_next", "carousel_play", "carousel_set", "carousel_stop", "choose_color",
    "choose_dir", "clear_nodes", "clear_rows", "create_chart", "current_page", "delete_row", "error",
    "exists", "get_cell_text", "get_row", "get_selected_index", "get_selected_node", "get_selected_row",
    "info", "input_text", "menu", "menu_add", "menu_add_child", "menu_clear", "menu_collapse_all",
    "menu_count", "menu_del", "menu_expand_all", "menu_key", "menu_open", "menu_select", "menu_toggle",
    "nav", "nav_add", "nav_clear", "nav_count", "nav_index", "nav_set", "nav_set_text", "open_file",
    "pick_date", "rand_int", "read_res", "read_text", "row_count", "save_file", "select_page", "set_ai_area",
    "set_cell", "set_cell_text", "start_timer", "stop_timer", "suggest_position", "update_chart_data",
    "warn", "write_text",
))
_KELO_FUN_CORE = True       # kelo_fun_more.py 据此知道自己是在 Fun 的名字空间里执行


def __getattr__(name):
    if name in _MORE_NAMES:
        _load_more()
        if name in globals():
            return globals()[name]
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


def _place_number(text):
    """place info 里的数字文本（Tcl 给的 "10"、"0.5"）→ 数字；读不出时 0。"""
    try:
        return int(text)
    except ValueError:
        try:
            return float(text)
        except ValueError:
            return 0


def _place_opts(widget):
    # 每个控件登记时都要读一次：直接问 Tcl，不经 place_info（它还要把 -in 换成控件对象）
    try:
        words = widget.tk.splitlist(widget.tk.call("place", "info", widget._w))
    except Exception:
        return {}
    info = dict((str(words[i])[1:], words[i + 1]) for i in range(0, len(words) - 1, 2))
    opts = {}
    for key in _PLACE_KEYS:
        value = info.get(key)
        if value is None or str(value) == "":
            continue
        if key == "anchor":
            opts[key] = str(value)
            continue
        number = _place_number(str(value))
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
    return isinstance(w, (tk.Checkbutton, ttk.Checkbutton, _more_class("KeloTransparentCheck")))


def _is_radio(w):
    return isinstance(w, (tk.Radiobutton, ttk.Radiobutton, _more_class("KeloTransparentRadio")))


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
    if isinstance(w, (_more_class("KeloTransparentCheck"), _more_class("KeloTransparentRadio"))):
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
            return _more("get_selected_index")(name)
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
    _more("AppendText")(None, name, text)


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
            _more("clear_rows")(name)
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


# ---------------- 进度条 ----------------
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


def now_str(fmt="%Y-%m-%d %H:%M:%S"):
    """当前时间文字。"""
    return time.strftime(fmt)


def today_str():
    """今天的日期 "%Y-%m-%d"。"""
    return time.strftime("%Y-%m-%d")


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
    _more("ExitApplication")()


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


# ---------------- 后加载的函数（kelo_fun_more.py） ----------------
_more_lock = _thread.RLock()
_more_loaded = []           # 载入完成后放一个 True


def _more_code():
    """kelo_fun_more 的代码对象；它被编译成扩展模块（发布包）时给 None。"""
    import importlib.machinery
    import importlib.util
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), _MORE_MODULE + ".py")
    if os.path.isfile(here):
        # 和 import 一样用 __pycache__ 里的字节码（允许时也写进去）
        return importlib.machinery.SourceFileLoader(_MORE_MODULE, here).get_code(_MORE_MODULE)
    found = importlib.util.find_spec(_MORE_MODULE)
    if found is None or found.loader is None:
        raise AttributeError("缺少运行时文件 %s.py（应和 Fun.py 放在同一个文件夹里），请用 Kelo 重新保存工程"
                             % _MORE_MODULE)
    get_code = getattr(found.loader, "get_code", None)
    return get_code(_MORE_MODULE) if get_code is not None else None


def _load_more():
    """第一次用到后加载的名字时执行 kelo_fun_more.py：它的函数就在 Fun 的名字空间里，和写在本文件里一样。"""
    with _more_lock:
        if _more_loaded:
            return
        namespace = globals()
        # Fun.xxx = ... 在载入之前换掉的名字保持换掉后的样子
        replaced = dict((name, namespace[name]) for name in _MORE_NAMES if name in namespace)
        code = _more_code()
        if code is not None:
            exec(code, namespace)
        else:
            module = importlib.import_module(_MORE_MODULE)
            for name in _MORE_NAMES:
                namespace[name] = getattr(module, name)
        for name in _MORE_NAMES:
            obj = namespace.get(name)
            if not name.startswith("_") and isinstance(obj, types.FunctionType) \
                    and obj.__module__ in (__name__, _MORE_MODULE):
                namespace[name] = _kelo_wrap(obj)
        namespace.update(replaced)
        _more_loaded.append(True)


def _more(name):
    """后加载的名字，本文件里的函数用它（模块的 __getattr__ 管不到本文件里直接写的名字）。"""
    return globals()[name] if name in globals() else __getattr__(name)


def _more_class(name):
    """后加载的类；还没载入时给 ()：isinstance 用，类没载入就不会有它的实例。"""
    return globals().get(name, ())


def __dir__():
    return sorted(set(globals()) | _MORE_NAMES)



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

# from Fun import * 照旧拿到所有公开名字（会载入后加载的部分）
__all__ = sorted(set(n for n in globals() if not n.startswith("_")) | set(n for n in _MORE_NAMES if not n.startswith("_")))

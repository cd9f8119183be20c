# -*- coding: utf-8 -*-
# ==========================================================
# MenuList.py —— 菜单列表扩展（Kelo「扩展控件 / 菜单列表」用）
# 由 Kelo 自动生成，请勿修改。
# 两级菜单：一级菜单可展开 / 收起，二级菜单缩进显示在它下面；内容比控件高时可以用滚轮滚动。
# 只用 tkinter 自带的功能。
# ==========================================================
import os
import traceback
import tkinter as tk

_FONT_UI = "Microsoft YaHei UI"
_HINT_FG = "#9AA5B5"
_MARK_FG = "#8A94A6"
_EMPTY_HINT = "（还没有菜单项）"
_MARK_OPEN, _MARK_CLOSED, _MARK_CHILD = "▾", "▸", "·"


def _find_file(path):
    """图标文件的实际路径：绝对路径直接用；再试本模块目录和工作目录；最后问 Fun.path_of。找不到返回 None。"""
    if not path:
        return None
    path = os.fspath(path) if isinstance(path, os.PathLike) else str(path)
    if os.path.isabs(path) and os.path.isfile(path):
        return path
    candidates = []
    for root in (os.path.dirname(os.path.abspath(__file__)), os.getcwd()):
        candidates += [os.path.join(root, path), os.path.join(root, "Resources", path), path]
    for candidate in candidates:
        if os.path.isfile(candidate):
            return candidate
    try:
        import Fun
        found = Fun.path_of(path)
        if found and os.path.isfile(found):
            return found
    except Exception:
        pass
    return None


class MenuList:
    """两级菜单面板：AddItem 加一级，AddChild 加二级，点一行就选中并回调它的标识。"""

    def __init__(self, master=None):
        self.Master = master
        self.Items = []              # {title, icon, key, children, open, tip}；子项 {title, icon, key, tip}
        self.ItemHeight = 34
        self.ChildHeight = 30
        self.Indent = 20
        self.IconSize = 16
        self.ShowArrow = True
        self.Font = (_FONT_UI, 11)
        self.ChildFont = (_FONT_UI, 10)
        self.Bg = "#FFFFFF"
        self.Fg = "#16202F"
        self.ChildFg = "#4A5568"
        self.HoverBg = "#EAF1FE"
        self.SelectBg = "#DBE8FF"
        self.SelectFg = "#1A56C4"
        self.HintFg = _HINT_FG
        self.MarkFg = _MARK_FG
        self.Callback = None
        self.Selected = None
        self._icons = {}             # 路径 → PhotoImage（读不出来是 None）
        self._rows = []              # [(行, 菜单项, 是否子项)]
        self._content_height = 0
        self._tip = None
        self._pending = None         # 等空闲时执行的重建

        self.Canvas = tk.Canvas(master, bg=self.Bg, highlightthickness=0, borderwidth=0)
        self.Canvas.place(x=0, y=0, relwidth=1, relheight=1)
        self.Frame = tk.Frame(self.Canvas, bg=self.Bg, highlightthickness=0, borderwidth=0)
        self._window = self.Canvas.create_window(0, 0, window=self.Frame, anchor="nw")
        self.Canvas.bind("<Configure>", self._on_canvas_configure)
        for w in (self.Canvas, self.Frame):
            self._bind_wheel(w)
        self._changed()

    # ---------------- 查找 ----------------
    def _find(self, target):
        """target 是一级菜单的序号，或者和每一项（含子项）的标识、文字比较的文本，先匹配到的算数。
        返回 (菜单项, 它的一级菜单或 None)；找不到返回 (None, None)。"""
        if isinstance(target, int) and not isinstance(target, bool):
            if 0 <= target < len(self.Items):
                return self.Items[target], None
            return None, None
        if target is None:
            return None, None
        text = str(target)
        for item in self.Items:
            if _matches(item, text):
                return item, None
            for child in item["children"]:
                if _matches(child, text):
                    return child, item
        return None, None

    def _find_top(self, target):
        if isinstance(target, int) and not isinstance(target, bool):
            return self._find(target)[0]
        text = "" if target is None else str(target)
        for item in self.Items:
            if _matches(item, text):
                return item
        return None

    # ---------------- 菜单项 ----------------
    def AddItem(self, title, icon="", key="", index=-1, tip=""):
        """加一级菜单（序号越界时加在最后），返回一级菜单个数。"""
        item = {"title": _text(title), "icon": _text(icon), "key": _text(key), "children": [],
                "open": False, "tip": _text(tip)}
        pos = index if isinstance(index, int) and 0 <= index < len(self.Items) else len(self.Items)
        self.Items.insert(pos, item)
        self._changed()
        return len(self.Items)

    def AddChild(self, parent, title, icon="", key="", tip=""):
        """在 parent（序号、标识或文字）下加二级菜单并展开它；返回它的子项个数，找不到 parent 返回 -1。"""
        item = self._find_top(parent)
        if item is None:
            return -1
        item["children"].append({"title": _text(title), "icon": _text(icon), "key": _text(key),
                                 "tip": _text(tip)})
        item["open"] = True
        self._changed()
        return len(item["children"])

    def DelItem(self, target):
        item, parent = self._find(target)
        if item is None:
            return False
        siblings = parent["children"] if parent is not None else self.Items
        del siblings[next(i for i, it in enumerate(siblings) if it is item)]
        if self.Selected is not None and self._locate(self.Selected) is None:
            self.Selected = None
        self._changed()
        return True

    def Clear(self):
        self.Items = []
        self.Selected = None
        self._changed()

    def Count(self):
        return len(self.Items)

    def ChildCount(self, target):
        item, parent = self._find(target)
        if item is None:
            return -1
        return len(item.get("children", [])) if parent is None else 0

    def SetOpen(self, target, flag=True):
        item, parent = self._find(target)
        if item is None or parent is not None:
            return False
        item["open"] = bool(flag)
        self._changed()
        return True

    def Toggle(self, target):
        item, parent = self._find(target)
        if item is None or parent is not None:
            return False
        item["open"] = not item["open"]
        self._changed()
        return True

    def ExpandAll(self):
        for item in self.Items:
            item["open"] = True
        self._changed()

    def CollapseAll(self):
        for item in self.Items:
            item["open"] = False
        self._changed()

    def Select(self, target, notify=True):
        """选中一项（序号、标识或文字）；notify 为真时回调它的标识。"""
        item, _parent = self._find(target)
        if item is None:
            return False
        self.Selected = _ident(item)
        self._changed()
        if notify:
            self._notify()
        return True

    def GetSelected(self):
        return self.Selected

    def SetSelectCallBackFunction(self, fn):
        self.Callback = fn

    def _locate(self, ident):
        """第一个标识（没有标识时是文字）等于 ident 的菜单项。"""
        for item in self.Items:
            if _ident(item) == ident:
                return item
            for child in item["children"]:
                if _ident(child) == ident:
                    return child
        return None

    def _notify(self):
        if self.Callback is None:
            return
        try:
            self.Callback(self.Selected)
        except Exception:
            # 回调出错不影响菜单本身，只把错误打出来
            traceback.print_exc()

    # ---------------- 外观 ----------------
    def SetFont(self, font=None, child_font=None):
        if font is not None:
            self.Font = font
        if child_font is not None:
            self.ChildFont = child_font
        self._changed()

    def SetItemHeight(self, height=None, child_height=None):
        if height is not None:
            self.ItemHeight = max(12, _int(height, 34))
        if child_height is not None:
            self.ChildHeight = max(12, _int(child_height, 30))
        self._changed()

    def SetIndent(self, indent):
        self.Indent = max(0, _int(indent, 20))
        self._changed()

    def SetIconSize(self, size):
        self.IconSize = max(8, _int(size, 16))
        self._icons.clear()
        self._changed()

    def SetShowArrow(self, flag=True):
        self.ShowArrow = bool(flag)
        self._changed()

    def SetColors(self, bg=None, fg=None, child_fg=None, hover_bg=None, select_bg=None, select_fg=None):
        for attr, value in (("Bg", bg), ("Fg", fg), ("ChildFg", child_fg), ("HoverBg", hover_bg),
                            ("SelectBg", select_bg), ("SelectFg", select_fg)):
            if value is not None:
                setattr(self, attr, value)
        self.Canvas.configure(bg=self.Bg)
        self.Frame.configure(bg=self.Bg)
        self._changed()

    # ---------------- 绘制 ----------------
    def _icon(self, name):
        """图标 PhotoImage（按 IconSize 整数倍缩小），按路径缓存；读不出来返回 None。"""
        if not name:
            return None
        path = _find_file(name)
        if path is None:
            return None
        if path in self._icons:
            return self._icons[path]
        img = None
        try:
            img = tk.PhotoImage(file=path, master=self.Canvas)
            factor = max(img.width(), img.height()) // max(1, self.IconSize)
            if factor > 1:
                img = img.subsample(factor, factor)
        except Exception:
            img = None
        self._icons[path] = img
        return img

    def _changed(self):
        # 结构一变就要重建所有行；同一轮里连着改很多次（生成的代码一条条 AddItem / AddChild）
        # 只在空闲时重建一次，免得菜单项一多启动就卡
        if self._pending is not None:
            return
        try:
            self._pending = self.Canvas.after_idle(self._rebuild_idle)
        except Exception:
            self.Rebuild()

    def _rebuild_idle(self):
        self._pending = None
        try:
            if not self.Canvas.winfo_exists():
                return
        except Exception:
            return
        self.Rebuild()

    def Rebuild(self):
        """删掉所有行重新建：每个一级菜单，以及展开的一级菜单下面的子项。"""
        if self._pending is not None:
            try:
                self.Canvas.after_cancel(self._pending)
            except Exception:
                pass
            self._pending = None
        self._hide_tip()
        for child in self.Frame.winfo_children():
            child.destroy()
        self._rows = []
        total = 0
        if not self.Items:
            hint = tk.Label(self.Frame, text=_EMPTY_HINT, bg=self.Bg, fg=self.HintFg, font=self.ChildFont)
            hint.pack(fill="x", pady=12)
            self._bind_wheel(hint)
            total = hint.winfo_reqheight() + 24
        for item in self.Items:
            total += self._add_row(item, False)
            if item["open"]:
                for child in item["children"]:
                    total += self._add_row(child, True)
        self._content_height = total
        self._update_scroll()

    def _add_row(self, item, is_child):
        height = max(12, self.ChildHeight if is_child else self.ItemHeight)
        selected = self.Selected is not None and _ident(item) == self.Selected
        bg = self.SelectBg if selected else self.Bg
        if selected:
            fg = self.SelectFg
        else:
            fg = self.ChildFg if is_child else self.Fg
        row = tk.Frame(self.Frame, height=height, bg=bg, highlightthickness=0, borderwidth=0, cursor="hand2")
        row.pack(fill="x")
        row.grid_propagate(False)
        row.grid_rowconfigure(0, weight=1)
        row.grid_columnconfigure(0, minsize=12 + (self.Indent if is_child else 0))
        icon = self._icon(item.get("icon"))
        row.grid_columnconfigure(1, minsize=(self.IconSize + 6) if icon is not None else 2)
        row.grid_columnconfigure(2, weight=1)

        if is_child:
            mark = _MARK_CHILD if icon is None else ""
        elif self.ShowArrow and item["children"]:
            mark = _MARK_OPEN if item["open"] else _MARK_CLOSED
        else:
            mark = ""
        mark_label = tk.Label(row, text=mark, bg=bg, fg=self.MarkFg, font=self.ChildFont,
                              anchor="e" if is_child else "center", borderwidth=0, padx=2)
        mark_label.grid(row=0, column=0, sticky="nsew")
        widgets = [row, mark_label]
        if icon is not None:
            icon_label = tk.Label(row, image=icon, bg=bg, borderwidth=0)
            icon_label.grid(row=0, column=1, sticky="nsew")
            widgets.append(icon_label)
        text_label = tk.Label(row, text=item["title"], bg=bg, fg=fg, anchor="w", borderwidth=0, padx=4,
                              font=self.ChildFont if is_child else self.Font)
        text_label.grid(row=0, column=2, sticky="nsew")
        widgets.append(text_label)

        for w in widgets:
            w.bind("<Button-1>", lambda _e, it=item: self._on_click(it))
            self._bind_wheel(w)
        row.bind("<Enter>", lambda e, r=row, ws=widgets, it=item, t=text_label: self._on_enter(e, r, ws, it, t))
        row.bind("<Leave>", lambda e, r=row, ws=widgets, it=item: self._on_leave(e, r, ws, it))
        self._rows.append((row, item, is_child))
        return height

    def _paint(self, widgets, color):
        for w in widgets:
            try:
                w.configure(bg=color)
            except tk.TclError:
                pass

    def _on_enter(self, _e, row, widgets, item, text_label):
        if _ident(item) != self.Selected:
            self._paint(widgets, self.HoverBg)
        if item.get("tip") and (self._tip is None or self._tip[0] is not row):
            self._show_tip(row, text_label, item["tip"])

    def _on_leave(self, e, row, widgets, item):
        if getattr(e, "detail", "") == "NotifyInferior":
            return  # 只是移到了行里的文字或图标上
        if _ident(item) != self.Selected:
            self._paint(widgets, self.Bg)
        if self._tip is not None and self._tip[0] is row:
            self._hide_tip()

    def _on_click(self, item):
        if any(it is item for it in self.Items) and item["children"]:
            item["open"] = not item["open"]
        self.Selected = _ident(item)
        self._changed()
        self._notify()

    # ---------------- 鼠标提示（和 Fun.tip 一个样式）----------------
    def _show_tip(self, row, label, text):
        self._hide_tip()
        try:
            win = tk.Toplevel(label)
            win.overrideredirect(True)
            try:
                win.attributes("-topmost", True)
            except Exception:
                pass
            tk.Label(win, text=text, bg="#2b3445", fg="#ffffff", padx=8, pady=4,
                     font=(_FONT_UI, 9), justify="left").pack()
            win.geometry("+%d+%d" % (label.winfo_rootx() + 12, label.winfo_rooty() + label.winfo_height() + 4))
            self._tip = (row, win)
        except Exception:
            self._tip = None

    def _hide_tip(self):
        if self._tip is not None:
            try:
                self._tip[1].destroy()
            except Exception:
                pass
            self._tip = None

    # ---------------- 滚动 ----------------
    def _on_canvas_configure(self, e):
        self.Canvas.itemconfigure(self._window, width=e.width)
        self._update_scroll()

    def _update_scroll(self):
        width = max(1, self.Canvas.winfo_width())
        self.Canvas.configure(scrollregion=(0, 0, width, self._content_height))
        if not self._scrollable():
            self.Canvas.yview_moveto(0)

    def _scrollable(self):
        return self._content_height > self.Canvas.winfo_height()

    def _bind_wheel(self, w):
        w.bind("<MouseWheel>", self._on_wheel, add="+")
        w.bind("<Button-4>", lambda _e: self._scroll(-1), add="+")
        w.bind("<Button-5>", lambda _e: self._scroll(1), add="+")

    def _on_wheel(self, e):
        self._scroll(-int(e.delta / 120))

    def _scroll(self, units):
        if units and self._scrollable():
            self.Canvas.yview_scroll(units, "units")


def _matches(item, text):
    return (item["key"] != "" and item["key"] == text) or item["title"] == text


def _ident(item):
    """选中项的标识：有标识用标识，否则用文字。"""
    return item["key"] or item["title"]


def _text(value):
    return "" if value is None else str(value)


def _int(value, default=0):
    try:
        return int(float(value))
    except (TypeError, ValueError):
        return default

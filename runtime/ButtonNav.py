# -*- coding: utf-8 -*-
# ==========================================================
# ButtonNav.py —— 按钮导航扩展（Kelo「扩展控件 / 按钮导航」用）
# 由 Kelo 自动生成，请勿修改。
# 一排（或一列）导航按钮，平分控件的空间；普通 / 选中两套字体、颜色、背景图。
# 背景图有 Pillow 时缩放铺满按钮并居中裁剪；没有 Pillow 时按原大小显示。
# ==========================================================
import os
import tkinter as tk

_FONT_UI = "Microsoft YaHei UI"
_IMAGE_CACHE_MAX = 64


def _find_file(path):
    """图片文件的实际路径：绝对路径直接用；再试本模块目录和工作目录；最后问 Fun.path_of。找不到返回 None。"""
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


class ButtonNav:
    """导航按钮条：Add 加按钮，点按钮或 SetIndex 切换选中，回调收到按钮序号。"""

    def __init__(self, master=None):
        self.Master = master
        self.Items = []              # {text, key}
        self.Index = -1
        self.Layout = "horizontal"
        self.Gap = 0
        self.PadX = 14
        self.Font = (_FONT_UI, 11)
        self.ActiveFont = None       # None：和 Font 一样
        self.NormalBg = "#EEF2F8"
        self.NormalFg = "#33415C"
        self.NormalImage = ""
        self.ActiveBg = "#2B6DE3"
        self.ActiveFg = "#FFFFFF"
        self.ActiveImage = ""
        self.Callback = None
        self._cells = []             # [(格子, 文字标签)]
        self._images = {}            # (路径, 宽, 高) → PhotoImage
        try:
            bg = master.cget("bg")
        except Exception:
            bg = None
        self.Frame = tk.Frame(master, highlightthickness=0, borderwidth=0)
        if bg:
            self.Frame.configure(bg=bg)
        self.Frame.place(x=0, y=0, relwidth=1, relheight=1)
        self.Rebuild()

    # ---------------- 按钮 ----------------
    def Add(self, text, key=""):
        """加一个按钮，返回按钮个数；第一个按钮自动选中。"""
        self.Items.append({"text": _text(text), "key": _text(key)})
        if self.Index < 0:
            self.Index = 0
        self.Rebuild()
        return len(self.Items)

    def Del(self, index=-1):
        """删除一个按钮（序号越界时删最后一个），返回剩下的个数。"""
        count = len(self.Items)
        if count == 0:
            return 0
        pos = _int(index, -1)
        if pos < 0 or pos >= count:
            pos = count - 1
        del self.Items[pos]
        count -= 1
        if count == 0:
            self.Index = -1
        elif pos < self.Index or self.Index >= count:
            self.Index -= 1
        self.Rebuild()
        return count

    def Clear(self):
        self.Items = []
        self.Index = -1
        self.Rebuild()

    def Count(self):
        return len(self.Items)

    def SetText(self, index, text):
        pos = _int(index, -1)
        if not 0 <= pos < len(self.Items):
            return False
        self.Items[pos]["text"] = _text(text)
        if pos < len(self._cells):
            self._cells[pos][1].configure(text=self.Items[pos]["text"])
        return True

    def _item(self, index):
        pos = _int(index, -1)
        if pos == -1:
            pos = self.Index
        return self.Items[pos] if 0 <= pos < len(self.Items) else None

    def GetText(self, index=-1):
        """按钮文字；-1 是选中的那个；没有时返回空文本。"""
        item = self._item(index)
        return item["text"] if item else ""

    def GetKey(self, index=-1):
        item = self._item(index)
        return item["key"] if item else ""

    def SetIndex(self, index, notify=False):
        """选中第 index 个按钮（超出范围取最近的一端）；notify 为真时也回调。"""
        if not self.Items:
            return -1
        self.Index = max(0, min(_int(index, 0), len(self.Items) - 1))
        self.Refresh()
        if notify and self.Callback is not None:
            self.Callback(self.Index)
        return self.Index

    def GetIndex(self):
        return self.Index

    def SetSelectCallBackFunction(self, fn):
        self.Callback = fn

    # ---------------- 外观 ----------------
    def SetLayout(self, layout="horizontal"):
        self.Layout = "vertical" if str(layout).lower() == "vertical" else "horizontal"
        self.Rebuild()

    def SetGap(self, gap):
        self.Gap = max(0, _int(gap, 0))
        self.Rebuild()

    def SetPadding(self, pad):
        self.PadX = max(0, _int(pad, 14))
        self.Rebuild()

    def SetFont(self, font=None):
        if font is not None:
            self.Font = font
        self.Refresh()

    def SetNormalStyle(self, font=None, bg=None, fg=None, image=None):
        if font is not None:
            self.Font = font
        if bg is not None:
            self.NormalBg = bg
        if fg is not None:
            self.NormalFg = fg
        if image is not None:
            self.NormalImage = image
        self.Refresh()

    def SetActiveStyle(self, font=None, bg=None, fg=None, image=None):
        if font is not None:
            self.ActiveFont = font
        if bg is not None:
            self.ActiveBg = bg
        if fg is not None:
            self.ActiveFg = fg
        if image is not None:
            self.ActiveImage = image
        self.Refresh()

    # ---------------- 绘制 ----------------
    def Rebuild(self):
        for child in self.Frame.winfo_children():
            child.destroy()
        self._cells = []
        host_bg = self.Frame.cget("bg")
        side = "top" if self.Layout == "vertical" else "left"
        for i, item in enumerate(self.Items):
            # 格子只要 1×1，多出的空间由 pack 平分，所以每个按钮一样大
            cell = tk.Frame(self.Frame, width=1, height=1, bg=host_bg, highlightthickness=0, borderwidth=0)
            gap = self.Gap if i > 0 else 0
            if side == "left":
                cell.pack(side=side, fill="both", expand=True, padx=(gap, 0))
            else:
                cell.pack(side=side, fill="both", expand=True, pady=(gap, 0))
            label = tk.Label(cell, text=item["text"], anchor="center", cursor="hand2", borderwidth=0,
                             highlightthickness=0, compound="center", padx=0, pady=0)
            label.place(x=self.PadX, y=0, width=-2 * self.PadX, relwidth=1, relheight=1)
            for w in (cell, label):
                w.bind("<Button-1>", lambda _e, i=i: self._on_click(i))
            label.bind("<Configure>", lambda _e, i=i: self._apply_image(i))
            self._cells.append((cell, label))
        self.Refresh()
        if self._cells:
            self.Frame.after(30, self._apply_images)

    def Refresh(self):
        """按选中 / 普通两种状态重新设置每个按钮的字体、颜色和背景图（不重建）。"""
        for i, (_cell, label) in enumerate(self._cells):
            active = i == self.Index
            font = (self.ActiveFont or self.Font) if active else self.Font
            label.configure(font=font, bg=self.ActiveBg if active else self.NormalBg,
                            fg=self.ActiveFg if active else self.NormalFg)
            self._apply_image(i)

    def _apply_images(self):
        for i in range(len(self._cells)):
            self._apply_image(i)

    def _apply_image(self, i):
        if i >= len(self._cells):
            return
        label = self._cells[i][1]
        try:
            if not label.winfo_exists():
                return
        except tk.TclError:
            return
        name = self.ActiveImage if i == self.Index else self.NormalImage
        img = self._image(name, label.winfo_width(), label.winfo_height()) if name else None
        label.configure(image=img if img is not None else "")
        label._kelo_img = img

    def _image(self, name, width, height):
        """背景图：缩放到盖满 width × height 再居中裁剪，按 (路径, 宽, 高) 缓存；没有 Pillow 时原样。"""
        path = _find_file(name)
        if path is None:
            return None
        try:
            from PIL import Image, ImageTk
        except Exception:
            Image = ImageTk = None
        if Image is None:
            key = (path, 0, 0)
            if key not in self._images:
                try:
                    self._images[key] = tk.PhotoImage(file=path, master=self.Frame)
                except Exception:
                    self._images[key] = None
            return self._images[key]
        if width <= 1 or height <= 1:
            return None  # 还没摆好，等 <Configure> 再贴
        key = (path, width, height)
        if key not in self._images:
            img = None
            try:
                with Image.open(path) as src:
                    pic = src.convert("RGBA") if src.mode not in ("RGB", "RGBA") else src.copy()
                iw, ih = pic.size
                scale = max(width / iw, height / ih)
                nw, nh = max(1, int(round(iw * scale))), max(1, int(round(ih * scale)))
                pic = pic.resize((nw, nh), Image.LANCZOS)
                left, top = max(0, (nw - width) // 2), max(0, (nh - height) // 2)
                img = ImageTk.PhotoImage(pic.crop((left, top, left + width, top + height)), master=self.Frame)
            except Exception:
                img = None
            if len(self._images) >= _IMAGE_CACHE_MAX:
                # 拖动改变窗口大小时每个尺寸都会做一张，只留最近的
                del self._images[next(iter(self._images))]
            self._images[key] = img
        return self._images[key]

    def _on_click(self, i):
        if not 0 <= i < len(self.Items):
            return
        self.Index = i
        self.Refresh()
        if self.Callback is not None:
            self.Callback(i)


def _text(value):
    return "" if value is None else str(value)


def _int(value, default=0):
    try:
        return int(float(value))
    except (TypeError, ValueError):
        return default

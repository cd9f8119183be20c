# -*- coding: utf-8 -*-
# ==========================================================
# MultiPage.py —— 多页轮播扩展（Kelo「扩展控件 / 轮播控件」用）
# 由 Kelo 自动生成，请勿修改。
# 所有页都画在一块画布上：当前页图片铺满画布，左上角是标题，底部是页码指示条。
# 有 Pillow 时图片按比例缩放后居中裁剪；没有 Pillow 也能用（整数倍缩放，画布裁掉多余部分）。
# ==========================================================
import os
import time
import traceback
import tkinter as tk

_FONT_UI = "Microsoft YaHei UI"
_TITLE_FONT = (_FONT_UI, 12, "bold")
_HINT_FONT = (_FONT_UI, 11)
_BAR_BG = "#333333"
_BAR_FG = "#FFFFFF"
_EMPTY_HINT = "轮播控件\n用 Fun.carousel_add(控件名称, 图片) 加一页"
_RESIZE_DEBOUNCE_MS = 120


def _find_file(path):
    """图片文件的实际路径：绝对路径直接用；再试本模块目录和工作目录（先试原样的相对路径）；最后问 Fun.path_of。找不到返回 None。"""
    if not path:
        return None
    path = os.fspath(path) if isinstance(path, os.PathLike) else str(path)
    if os.path.isabs(path) and os.path.isfile(path):
        return path
    candidates = [path]
    for root in (os.path.dirname(os.path.abspath(__file__)), os.getcwd()):
        candidates += [os.path.join(root, path), os.path.join(root, "Resources", path)]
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


def _zoom_ratio(need):
    """不用 Pillow 时的缩放倍数 (z, s)：1..8 里 z/s 不小于 need 的最小比值；都不够时取最大的 8/1。"""
    best = None
    for z in range(1, 9):
        for s in range(1, 9):
            ratio = z / s
            if ratio >= need and (best is None or ratio < best[0]):
                best = (ratio, z, s)
    if best is None:
        return 8, 1
    return best[1], best[2]


def _fit_image(path, width, height, master):
    """把图片做成正好盖满 width × height 的 PhotoImage；读不出来返回 None。"""
    width, height = max(1, int(width)), max(1, int(height))
    try:
        from PIL import Image, ImageTk
    except Exception:
        Image = ImageTk = None
    if Image is not None:
        try:
            with Image.open(path) as src:
                img = src.convert("RGB")
            iw, ih = img.size
            scale = max(width / iw, height / ih)
            nw, nh = max(1, int(round(iw * scale))), max(1, int(round(ih * scale)))
            img = img.resize((nw, nh), Image.LANCZOS)
            left, top = max(0, (nw - width) // 2), max(0, (nh - height) // 2)
            img = img.crop((left, top, left + width, top + height))
            return ImageTk.PhotoImage(img, master=master)
        except Exception:
            pass  # Pillow 读不了的格式再让 tk 试一次
    try:
        img = tk.PhotoImage(file=path, master=master)
    except Exception:
        return None
    iw, ih = img.width(), img.height()
    if iw <= 0 or ih <= 0:
        return None
    z, s = _zoom_ratio(max(width / iw, height / ih))
    if z > 1:
        img = img.zoom(z, z)
    if s > 1:
        img = img.subsample(s, s)
    return img


class MultiPage:
    """图片轮播：AddPage 加页，Play 自动播放，SetIndex / Next / Last 切页。"""

    def __init__(self, canvas=None):
        self.Canvas = None
        self.ItemArray = []          # [标题, 图片路径, 图片对象]
        self.Index = -1
        self.SwitchDelay = 2000
        self.Playing = False
        self.ShowBar = True
        self.MouseEnter = False
        self.TitleColor = "#FFFFFF"
        self.TitleLeft = 12
        self.TitleTop = 12
        self.BarButtonRadius = 5
        self.BarButtonSpacingX = 6
        self.BarButtonSpacingY = 2
        self.BarCurrButtonWidth = 14
        self.BarLeft = 0
        self.BarTop = -22
        self.BarCenter = True
        self.ChangeCallBack = None
        self._timer = None           # 自动播放的 after 任务
        self._next_at = 0.0          # 下一次切页的时刻（单调时钟，秒）
        self._resize_job = None
        self._fit_size = None        # 图片是按这个页面大小做的
        self._cursor = ""
        if canvas is not None:
            self.set_Canvas(canvas)

    # ---------------- 画布 ----------------
    def set_Canvas(self, canvas):
        self.Canvas = canvas
        try:
            self._cursor = canvas.cget("cursor")
        except Exception:
            self._cursor = ""
        canvas.bind("<Enter>", self._on_enter, add="+")
        canvas.bind("<Leave>", self._on_leave, add="+")
        canvas.bind("<Configure>", self._on_configure, add="+")
        canvas.bind("<Destroy>", self._on_destroy, add="+")
        if self.ItemArray:
            self.Rebuild()
        else:
            self.Show()
        if self.Playing and self._timer is None:
            self.Play(self.SwitchDelay)

    def get_Canvas(self):
        return self.Canvas

    def _alive(self):
        try:
            return self.Canvas is not None and bool(self.Canvas.winfo_exists())
        except Exception:
            return False

    def _page_size(self):
        """页面大小：画布当前大小；还没摆好时用 place 的 width/height；再不行 300×240。"""
        w = h = 0
        if self._alive():
            w, h = self.Canvas.winfo_width(), self.Canvas.winfo_height()
            if w <= 1 or h <= 1:
                try:
                    info = self.Canvas.place_info()
                except Exception:
                    info = {}
                if w <= 1:
                    w = _int(info.get("width"), 0)
                if h <= 1:
                    h = _int(info.get("height"), 0)
        return (w if w > 1 else 300), (h if h > 1 else 240)

    # ---------------- 页 ----------------
    def Count(self):
        return len(self.ItemArray)

    def GetIndex(self):
        return self.Index

    def GetItemArray(self):
        return self.ItemArray

    def AddPage(self, file="", title="", index=-1):
        """插入一页（序号越界时加在最后），返回它的位置。"""
        item = [title or "", file or "", None]
        if self._alive():
            w, h = self._page_size()
            item[2] = self._load(item[1], w, h)
            self._fit_size = (w, h)
        count = len(self.ItemArray)
        pos = _int(index, -1)
        if pos < 0 or pos > count:
            pos = count
        self.ItemArray.insert(pos, item)
        if self.Index < 0:
            self.Index = 0
        elif pos <= self.Index:
            self.Index += 1
        self.Show()
        return pos

    def DelPage(self, index=-1):
        """删除一页：-1 是最后一页，负数从后往前数。"""
        count = len(self.ItemArray)
        pos = _int(index, -1)
        if pos < 0:
            pos += count
        if pos < 0 or pos >= count:
            return False
        del self.ItemArray[pos]
        count -= 1
        if count == 0:
            self.Index = -1
        elif pos < self.Index or self.Index >= count:
            self.Index -= 1
        self.Show()
        return True

    def Clear(self):
        self.ItemArray = []
        self.Index = -1
        self.Show()

    def SetIndex(self, index=0):
        """切到第 index 页（按页数取模）；页变了才回调。"""
        return self._change(index, by_timer=False)

    def Next(self):
        return self._change(self.Index + 1, by_timer=False)

    def Last(self):
        return self._change(self.Index - 1, by_timer=False)

    def _change(self, index, by_timer):
        count = len(self.ItemArray)
        if count == 0:
            return self.Index
        new = _int(index, 0) % count
        if new == self.Index:
            return self.Index
        self.Index = new
        if self.Playing and not by_timer:
            # 手动或代码切页：从现在起重新倒计时
            self._restart_countdown()
        self.Show()
        if self.ChangeCallBack is not None:
            try:
                self.ChangeCallBack(new)
            except Exception:
                traceback.print_exc()
        return self.Index

    # ---------------- 自动播放 ----------------
    def Play(self, delay=2000):
        """自动播放，间隔毫秒（至少 100）。"""
        self._cancel_timer()
        self.SwitchDelay = max(100, _int(delay, 2000))
        self.Playing = True
        self._next_at = time.monotonic() + self.SwitchDelay / 1000.0
        self._schedule()

    def Stop(self):
        self.Playing = False
        self._cancel_timer()

    def _restart_countdown(self):
        self._cancel_timer()
        self._next_at = time.monotonic() + self.SwitchDelay / 1000.0
        self._schedule()

    def _cancel_timer(self):
        if self._timer is not None:
            try:
                self.Canvas.after_cancel(self._timer)
            except Exception:
                pass
            self._timer = None

    def _schedule(self):
        if not self._alive():
            return
        ms = max(1, int(round((self._next_at - time.monotonic()) * 1000)))
        self._timer = self.Canvas.after(ms, self._tick)

    def _tick(self):
        # 按固定时刻表走：下一次的时刻只加一个间隔，不随处理耗时漂移；
        # 窗口最小化或忙了很久之后只切一页，然后从现在重新计时，不去追赶错过的页
        self._timer = None
        if not self.Playing or not self._alive():
            return
        delay = self.SwitchDelay / 1000.0
        self._next_at += delay
        if len(self.ItemArray) > 1 and not self.MouseEnter:
            self._change(self.Index + 1, by_timer=True)
        now = time.monotonic()
        if self._next_at <= now:
            self._next_at = now + delay
        if self.Playing and self._timer is None:
            self._schedule()

    # ---------------- 外观设置 ----------------
    def SetChangeCallBackFunction(self, callBackFun):
        self.ChangeCallBack = callBackFun

    def SetShowBar(self, show=True):
        self.ShowBar = bool(show)
        self.Show()

    def SetTitleColor(self, color):
        self.TitleColor = color
        self.Show()

    def SetTitlePos(self, left=12, top=12):
        self.TitleLeft, self.TitleTop = _int(left, 12), _int(top, 12)
        self.Show()

    def SetBarPos(self, left=0, top=-22):
        self.BarLeft, self.BarTop = _int(left, 0), _int(top, -22)
        self.BarCenter = False
        self.Show()

    def SetBarCenter(self, center=True):
        self.BarCenter = bool(center)
        self.Show()

    def SetBarButtonRadius(self, radius=5):
        self.BarButtonRadius = _int(radius, 5)
        self.Show()

    def SetBarSpacing(self, spacingX=6, spacingY=2):
        self.BarButtonSpacingX, self.BarButtonSpacingY = _int(spacingX, 6), _int(spacingY, 2)
        self.Show()

    # ---------------- 绘制 ----------------
    def _load(self, file, w, h):
        path = _find_file(file)
        if path is None:
            return None
        return _fit_image(path, w, h, self.Canvas)

    def Rebuild(self):
        """按当前页面大小重新做所有图片，再重画。"""
        if self._alive():
            w, h = self._page_size()
            for item in self.ItemArray:
                item[2] = self._load(item[1], w, h)
            self._fit_size = (w, h)
        self.Show()

    def Show(self):
        if not self._alive():
            return
        cv = self.Canvas
        cv.delete("all")
        w, h = self._page_size()
        if not self.ItemArray:
            cv.create_text(w // 2, h // 2, text=_EMPTY_HINT, fill="#b6bcc6", font=_HINT_FONT,
                           justify="center", anchor="center")
            return
        title, path, img = self.ItemArray[self.Index]
        if img is not None:
            cv.create_image(w // 2, h // 2, image=img, anchor="center")
        else:
            cv.create_rectangle(0, 0, w, h, fill="#f2f3f6", outline="")
            cv.create_text(w // 2, h // 2, text="图片没找到：%s" % (path,), fill="#c0504d",
                           font=_HINT_FONT, justify="center", anchor="center", width=max(40, w - 24))
        if title:
            x = self.TitleLeft if self.TitleLeft >= 0 else w + self.TitleLeft
            y = self.TitleTop if self.TitleTop >= 0 else h + self.TitleTop
            cv.create_text(x, y, text=title, fill=self.TitleColor, font=_TITLE_FONT, anchor="nw")
        if self.ShowBar and len(self.ItemArray) >= 2:
            self._draw_bar(w, h)

    def _bar_box(self, w, h):
        """指示条的位置和尺寸：(左, 上, 宽, 高, 点半径, 当前页宽, 横间距, 左右留白)。"""
        count = len(self.ItemArray)
        r = max(2, _int(self.BarButtonRadius, 5))
        sx = max(0, _int(self.BarButtonSpacingX, 6))
        sy = max(0, _int(self.BarButtonSpacingY, 2))
        cw = max(6, _int(self.BarCurrButtonWidth, 14))
        pad = max(4, sx + 2)
        inner = count * 2 * r + (count - 1) * sx + (cw - 2 * r)
        bw, bh = inner + 2 * pad, 2 * r + 2 * sy
        if self.BarCenter:
            left = (w - bw) // 2
        else:
            left = self.BarLeft if self.BarLeft >= 0 else w + self.BarLeft
        top = self.BarTop if self.BarTop >= 0 else h + self.BarTop
        left = max(0, min(left, w - bw))
        top = max(0, min(top, h - bh))
        return left, top, bw, bh, r, cw, sx, pad

    def _draw_bar(self, w, h):
        cv = self.Canvas
        left, top, bw, bh, r, cw, sx, pad = self._bar_box(w, h)
        _capsule(cv, left, top, left + bw, top + bh, _BAR_BG, ("mp_bar",))
        x = left + pad
        y0 = top + (bh - 2 * r) / 2.0
        for i in range(len(self.ItemArray)):
            tag = "mp_mark_%d" % i
            if i == self.Index:
                _capsule(cv, x, y0, x + cw, y0 + 2 * r, _BAR_FG, ("mp_bar", "mp_mark", tag))
                x += cw + sx
            else:
                cv.create_oval(x, y0, x + 2 * r, y0 + 2 * r, fill=_BAR_FG, outline="",
                               tags=("mp_bar", "mp_mark", tag))
                x += 2 * r + sx
            cv.tag_bind(tag, "<Button-1>", lambda _e, i=i: self.SetIndex(i))
            cv.tag_bind(tag, "<Enter>", self._on_enter)

    # ---------------- 事件 ----------------
    def _on_enter(self, _e=None):
        self.MouseEnter = True
        try:
            self.Canvas.configure(cursor="hand2")
        except Exception:
            pass

    def _on_leave(self, _e=None):
        self.MouseEnter = False
        try:
            self.Canvas.configure(cursor=self._cursor)
        except Exception:
            pass

    def _on_configure(self, _e=None):
        if self._resize_job is not None:
            try:
                self.Canvas.after_cancel(self._resize_job)
            except Exception:
                pass
        self._resize_job = self.Canvas.after(_RESIZE_DEBOUNCE_MS, self._on_resized)

    def _on_resized(self):
        self._resize_job = None
        if not self._alive():
            return
        size = self._page_size()
        if size != self._fit_size and any(item[1] for item in self.ItemArray):
            self.Rebuild()
        else:
            self.Show()

    def _on_destroy(self, e=None):
        if e is not None and e.widget is not self.Canvas:
            return
        self._cancel_timer()
        if self._resize_job is not None:
            try:
                self.Canvas.after_cancel(self._resize_job)
            except Exception:
                pass
            self._resize_job = None


def _capsule(cv, x0, y0, x1, y1, fill, tags):
    """两头是半圆的长条（两个圆 + 中间的矩形）。"""
    d = y1 - y0
    if x1 - x0 <= d:
        cv.create_oval(x0, y0, x1, y1, fill=fill, outline="", tags=tags)
        return
    cv.create_oval(x0, y0, x0 + d, y1, fill=fill, outline="", tags=tags)
    cv.create_oval(x1 - d, y0, x1, y1, fill=fill, outline="", tags=tags)
    cv.create_rectangle(x0 + d / 2.0, y0, x1 - d / 2.0, y1, fill=fill, outline="", tags=tags)


def _int(value, default=0):
    try:
        return int(float(value))
    except (TypeError, ValueError):
        return default

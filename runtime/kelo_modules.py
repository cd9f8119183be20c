# -*- coding: utf-8 -*-
# ==========================================================
# kelo_modules.py —— Kelo 功能组件（串口、网络、邮件、多媒体、文件、AI ……）
# 由 Kelo 自动生成，请勿修改。
# 各组件的依赖库（pyserial、paho-mqtt、opencv-python ……）用到时才导入：
# 没装也能正常启动程序，调用到的时候才提示 pip install。
# ==========================================================
import base64
import codecs
import csv
import importlib
import inspect
import io
import json
import os
import re
import select
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback

_FUN = None
_IS_WIN = sys.platform.startswith("win")
_LOG_MAX = 500


# ---------------- 公共底座 ----------------
def _bind(fun_module):
    """Fun.py 导入本模块时把自己交进来。"""
    global _FUN
    _FUN = fun_module


def _fun():
    """Fun 模块；还没绑定时试着导入，失败给 None。"""
    if _FUN is not None:
        return _FUN
    try:
        import Fun
        return Fun
    except Exception:
        return None


def _need(module, package=None):
    """用到时才导入依赖库；没有就给出安装提示。"""
    try:
        return importlib.import_module(module)
    except ImportError:
        raise RuntimeError("缺少依赖库 %s，请先执行：pip install %s" % (module, package or module))


def _main_root():
    """主窗口：Fun.root，没有时用 tkinter 的默认主窗口。"""
    fun = _fun()
    root = getattr(fun, "root", None) if fun is not None else None
    if root is None:
        try:
            import tkinter
            root = getattr(tkinter, "_default_root", None)
        except Exception:
            root = None
    return root


def _on_main_thread():
    return threading.current_thread() is threading.main_thread()


def _s(value, default=""):
    """属性值 → 文本（生成代码会把 "123456" 这样的文字写成数字）。"""
    if value is None:
        return default
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def _n(value, default=0, cast=int):
    try:
        return cast(value)
    except (TypeError, ValueError):
        try:
            return cast(float(value))
        except (TypeError, ValueError):
            return default


def _flag(value):
    if isinstance(value, str):
        return value.strip().lower() in ("1", "true", "yes", "y", "on", "是")
    return bool(value)


def _resolve(path):
    """相对路径：先看工作目录，再交给 Fun.path_of（Resources 等）。"""
    path = os.fspath(path) if isinstance(path, os.PathLike) else _s(path)
    if not path or os.path.isabs(path) or os.path.exists(path):
        return path
    fun = _fun()
    if fun is not None and hasattr(fun, "path_of"):
        try:
            found = fun.path_of(path)
            if found and os.path.exists(found):
                return found
        except Exception:
            pass
    return path


def _widget(target):
    """控件名或控件对象 → 控件；找不到给 None。"""
    if target is None or target == "":
        return None
    if not isinstance(target, str):
        return target
    fun = _fun()
    if fun is None:
        return None
    try:
        return fun.get(target)
    except Exception:
        return None


def _widget_class(w):
    try:
        return w.winfo_class()
    except Exception:
        return ""


def _write_widget(w, text):
    """把一条日志写进列表框（一行一项）或多行文本（末尾换行并滚到底）。"""
    cls = _widget_class(w)
    if cls == "Listbox":
        w.insert("end", text)
        w.see("end")
    elif cls == "Text":
        state = str(w.cget("state"))
        if state == "disabled":
            w.configure(state="normal")
        w.insert("end", text + "\n")
        w.see("end")
        if state == "disabled":
            w.configure(state="disabled")


def _clear_widget(w):
    cls = _widget_class(w)
    if cls == "Listbox":
        w.delete(0, "end")
    elif cls == "Text":
        state = str(w.cget("state"))
        if state == "disabled":
            w.configure(state="normal")
        w.delete("1.0", "end")
        if state == "disabled":
            w.configure(state="disabled")


def _on_tk(fn):
    """界面操作：主线程里直接做；接收线程里交给 Tk 循环（after 0）。"""
    if _on_main_thread():
        try:
            fn()
        except Exception:
            pass
        return
    root = _main_root()
    if root is None:
        return
    try:
        root.after(0, fn)
    except Exception:
        pass


class _Comp(object):
    """所有功能组件的底座：绑定控件、日志（最多 500 条）和事件投递。"""
    kind = "功能组件"
    on_data = None
    on_connect = None

    def __init__(self, element="", **extra):
        self.element = element if not isinstance(element, (int, float)) else _s(element)
        if self.element is None:
            self.element = ""
        self.extra = dict(extra)   # 目录里别的属性（包括按钮类的伪属性），留着不用
        self._logs = []
        self._log_lock = threading.Lock()
        self._listbox = None        # SetListBox 指定的日志列表框

    # ---- 日志 ----
    def _log_target(self):
        # 只查登记表，不碰 Tk：接收线程里也可以调用
        if self._listbox is not None:
            return _widget(self._listbox)
        box = _widget("MsgListBox")
        if box is not None:
            return box
        return _widget(self.element) if self.element else None

    def log(self, text):
        """记一条日志，并写到绑定的控件上。"""
        text = _s(text)
        with self._log_lock:
            self._logs.append(text)
            if len(self._logs) > _LOG_MAX:
                del self._logs[:-_LOG_MAX]
        w = self._log_target()
        if w is not None:
            _on_tk(lambda: _write_widget(w, text))

    def history(self, n=50):
        """最近 n 条日志。"""
        n = _n(n, 50)
        with self._log_lock:
            return list(self._logs[-n:]) if n > 0 else []

    def clear(self):
        """清空日志和绑定的控件。"""
        with self._log_lock:
            self._logs = []

        w = self._log_target()
        if w is not None:
            _on_tk(lambda: _clear_widget(w))

    def describe(self):
        return self.kind

    # ---- 事件 ----
    def _deliver(self, fn, args):
        try:
            fn(*args)
        except Exception as e:
            self.log("回调执行失败: %s" % (e,))
            traceback.print_exc()

    def emit(self, fn, *args):
        """把事件交给 Tk 循环执行（after 0）；没有主窗口或排不进去时直接调用。"""
        if fn is None:
            return
        root = _main_root()
        if root is not None:
            try:
                root.after(0, lambda: self._deliver(fn, args))
                return
            except Exception:
                pass
        self._deliver(fn, args)

    def __repr__(self):
        return "<%s %s>" % (type(self).__name__, self.kind)


# ---------------- 主线程队列 ----------------
# 工作线程要在 Tk 线程上执行并拿回结果时排到这里；主线程每 30 毫秒清一次队列。
_queue = []
_queue_lock = threading.Lock()
_pump_running = False
_PUMP_MS = 30


def _pump_tick():
    global _pump_running
    if not _pump_running:
        return
    with _queue_lock:
        jobs = _queue[:]
        del _queue[:]
    for fn, box, done in jobs:
        try:
            box["value"] = fn()
        except BaseException as e:
            box["error"] = e
        done.set()
    root = _main_root()
    try:
        root.after(_PUMP_MS, _pump_tick)
    except Exception:
        _pump_running = False


def _start_pump():
    """在主线程里调用一次：之后每 30 毫秒处理排队的活。重复调用没有影响。"""
    global _pump_running
    if _pump_running:
        return True
    if not _on_main_thread():
        return False
    root = _main_root()
    if root is None:
        return False

    def gone(event):
        # 主窗口没了，队列也就没人处理了：之后的调用直接执行
        global _pump_running
        if event.widget is root:
            _pump_running = False
    try:
        root.bind("<Destroy>", gone, add="+")
        root.after(_PUMP_MS, _pump_tick)
    except Exception:
        return False
    _pump_running = True
    return True


def _run_on_main(fn, *args, timeout=30, **kwargs):
    """在 Tk 主线程上执行 fn 并返回结果（异常原样抛出）；超时抛「等主线程执行超时」。"""
    if _on_main_thread() or not _pump_running:
        return fn(*args, **kwargs)
    box, done = {}, threading.Event()
    job = (lambda: fn(*args, **kwargs), box, done)
    with _queue_lock:
        _queue.append(job)
    if not done.wait(timeout):
        with _queue_lock:
            if job in _queue:           # 还没开始执行：撤掉，免得调用方放弃后它又悄悄执行
                _queue.remove(job)
        if not done.is_set():
            raise RuntimeError("等主线程执行超时")
    if "error" in box:
        raise box["error"]
    return box.get("value")


def _loop_thread(target, *args):
    t = threading.Thread(target=target, args=args, daemon=True)
    t.start()
    return t


# ---------------- AI 组件 ----------------

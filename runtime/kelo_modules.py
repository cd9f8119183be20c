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
    """界面操作：主线程里直接做；接收线程里交给主线程去做，自己不等。"""
    if _on_main_thread():
        try:
            fn()
        except Exception:
            pass
        return
    if _post(fn):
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
        if _on_main_thread() and _main_root() is not None:
            _start_pump()           # 接收线程的事件和日志由主线程转交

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
        """把事件交给 Tk 循环执行；没有主窗口或排不进去时直接调用。

        接收线程里不直接调 Tk（那样要等主线程应答，主线程正忙时会卡住接收），
        而是排进主线程队列，由每 30 毫秒一次的泵在主线程上执行。"""
        if fn is None:
            return
        if not _on_main_thread() and _post(lambda: self._deliver(fn, args)):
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
        if box is None:                 # 只投递、不等结果的活
            try:
                fn()
            except Exception:
                traceback.print_exc()
            continue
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


def _post(fn):
    """排给主线程执行，不等结果；泵没在跑时返回 False。"""
    if not _pump_running:
        return False
    with _queue_lock:
        _queue.append((fn, None, None))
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


# ---------------- 网络：Socket ----------------
_MSG_TYPES = {0: "请求", 1: "应答", 2: "通知"}
_INT_RE = re.compile(r"^-?\d+$")


class _Peer(object):
    """一条连接（或一个 UDP 对端）的接收状态：解码器和还没收完的半行。"""

    def __init__(self, conn, addr, encoding, lines):
        self.conn = conn
        self.addr = addr
        self.lines = lines
        self.pending = ""
        try:
            self.decoder = codecs.getincrementaldecoder(encoding)(errors="replace")
        except LookupError:
            self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")


def _positional_count(fn, most):
    """回调声明了几个位置参数（*args 算最多）。"""
    try:
        params = inspect.signature(fn).parameters.values()
    except (TypeError, ValueError):
        return most
    n = 0
    for p in params:
        if p.kind == p.VAR_POSITIONAL:
            return most
        if p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD):
            n += 1
    return min(n, most)


class Socket(_Comp):
    """TCP / UDP 通讯。简单用法：connect / listen / send；也带老版本的「消息行」协议（CreateServer 等）。"""
    kind = "Socket连接"
    on_client = None

    def __init__(self, ip="127.0.0.1", port=8888, protocol="TCP", listen=False, buffsize=4096,
                 encoding="utf-8", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.ip = _s(ip, "127.0.0.1") or "127.0.0.1"
        self.port = _n(port, 8888)
        self.protocol = (_s(protocol, "TCP") or "TCP").upper()
        self.listen_mode = _flag(listen)
        self.buffsize = max(64, _n(buffsize, 4096))
        self.encoding = _s(encoding, "utf-8") or "utf-8"
        self._lock = threading.RLock()
        self._send_lock = threading.Lock()
        self._server = None           # 监听中的 TCP 套接字
        self._server_lines = False
        self._peers = {}              # 服务端：连接 → _Peer
        self._client = None           # 客户端连接
        self._client_peer = None
        self._udp = None              # UDP 套接字
        self._udp_lines = False
        self._udp_peers = {}          # 地址 → _Peer
        self._recv_addrs = []         # 收到过 UDP 数据的地址
        self._udp_last = None
        self._udp_is_server = False
        self._callbacks = {}          # (msg_id, msg_type) → 回调
        self._all_callback = None
        self._hex = False
        self._sndbuf = None
        self._rcvbuf = None

    # ---- 简单用法 ----
    def connect(self):
        """TCP：连接 ip:port（5 秒超时）并开始接收；UDP：建一个数据报套接字。"""
        if self.protocol == "UDP":
            self._open_udp(None, lines=False)
            self.emit(self.on_connect)
            return True
        return self._connect_tcp(self.ip, self.port, lines=False, raise_errors=True)

    def listen(self):
        """在 ip:port 上监听（TCP 排队 5 个），开始接收。"""
        if self.protocol == "UDP":
            self._open_udp((self.ip, self.port), lines=False)
            return True
        return self._serve(self.ip, self.port, lines=False, raise_errors=True)

    def start(self):
        """按「作为服务端监听」属性监听或连接；已经连上/在监听时什么也不做。"""
        if self._server is not None or self._client is not None or self._udp is not None:
            return True
        return self.listen() if self.listen_mode else self.connect()

    def send(self, text):
        """发文字：客户端发给服务器，服务端发给所有客户端，UDP 发给 ip:port（监听时回给最近的来源）。"""
        data = self._bytes(text)
        if self.protocol == "UDP" or (self._udp is not None and self._client is None and self._server is None):
            sock = self._udp or self._open_udp(None, lines=False)
            addr = self._udp_last if (self._udp_last and self._udp_bound) else (self.ip, self.port)
            sock.sendto(data, addr)
            return len(data)
        if self._client is not None:
            self._sendall(self._client, data)
            return len(data)
        if self._server is not None:
            for conn in self.GetConnSocketList():
                self._sendall(conn, data)
            return len(data)
        raise RuntimeError("还没有连接：先调用 connect() 或 listen()")

    def send_line(self, text):
        return self.send(_s(text) + "\n")

    def close(self):
        """断开连接、停止监听。"""
        with self._lock:
            socks = [self._client, self._server, self._udp] + list(self._peers.keys())
            self._client = self._server = self._udp = None
            self._client_peer = None
            self._peers = {}
            self._udp_peers = {}
        for s in socks:
            _close_socket(s)

    # ---- 连接与接收 ----
    def _bytes(self, text):
        if isinstance(text, (bytes, bytearray)):
            return bytes(text)
        return _s(text).encode(self.encoding, errors="replace")

    def _tune(self, sock):
        try:
            if self._sndbuf:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, self._sndbuf)
            if self._rcvbuf:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, self._rcvbuf)
        except OSError:
            pass

    def _sendall(self, conn, data):
        with self._send_lock:
            conn.sendall(data)

    def _connect_tcp(self, ip, port, lines, raise_errors):
        try:
            sock = socket.create_connection((_s(ip), _n(port)), timeout=5)
            sock.settimeout(None)
        except OSError as e:
            self.log("连接失败: %s" % (e,))
            if raise_errors:
                raise RuntimeError("连接 %s:%s 失败：%s" % (ip, port, e))
            return False
        self._tune(sock)
        old = self._client
        with self._lock:
            self._client = sock
            self._client_peer = _Peer(sock, sock.getpeername(), self.encoding, lines)
        _close_socket(old)
        self.log("已连接 %s:%s" % (ip, port))
        _loop_thread(self._client_loop, sock, self._client_peer)
        self.emit(self.on_connect)
        return True

    def _client_loop(self, sock, peer):
        while self._client is sock:
            try:
                data = sock.recv(self.buffsize)
            except OSError:
                data = b""
            if not data:
                break
            self._received(peer, data)
        if self._client is sock:
            with self._lock:
                self._client = None
            _close_socket(sock)
            self.log("连接已断开")

    def _serve(self, ip, port, lines, raise_errors):
        srv = None
        try:
            srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            srv.bind((_s(ip), _n(port)))
            srv.listen(5)
        except OSError as e:
            _close_socket(srv)
            self.log("服务器启动失败，请检查端口是否可用!:%s" % (e,))
            if raise_errors:
                raise RuntimeError("服务器启动失败，请检查端口是否可用!:%s" % (e,))
            return False
        self._tune(srv)
        self.StopServer(quiet=True)
        with self._lock:
            self._server = srv
            self._server_lines = lines
        self.log("服务器创建成功!")
        _loop_thread(self._server_loop, srv)
        return True

    def _server_loop(self, srv):
        while self._server is srv:
            conns = list(self._peers.keys())
            try:
                ready, _, _ = select.select([srv] + conns, [], [], 1.0)
            except (OSError, ValueError):
                # 某个连接已被关掉：清理后继续
                for c in conns:
                    if c.fileno() < 0:
                        self._drop(c)
                if srv.fileno() < 0:
                    break
                continue
            for s in ready:
                if s is srv:
                    try:
                        conn, addr = srv.accept()
                    except OSError:
                        continue
                    self._tune(conn)
                    with self._lock:
                        self._peers[conn] = _Peer(conn, addr, self.encoding, self._server_lines)
                    self.log("客户端已连接: %s:%s" % addr[:2])
                    self.emit(self.on_client, addr)
                    self.emit(self.on_connect)
                    continue
                peer = self._peers.get(s)
                if peer is None:
                    continue
                try:
                    data = s.recv(self.buffsize)
                except OSError:
                    data = b""
                if not data:
                    self._drop(s)
                    self.log("客户端已断开: %s:%s" % peer.addr[:2])
                    continue
                self._received(peer, data)

    def _drop(self, conn):
        with self._lock:
            self._peers.pop(conn, None)
        _close_socket(conn)

    @property
    def _udp_bound(self):
        return self._udp is not None and getattr(self, "_udp_is_server", False)

    def _open_udp(self, bind, lines):
        with self._lock:
            old = self._udp
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                if bind is not None:
                    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                    sock.bind((_s(bind[0]), _n(bind[1])))
                else:
                    sock.bind(("", 0))     # 先占一个本地端口，回信才收得到
            except OSError:
                sock.close()
                raise
            self._tune(sock)
            self._udp = sock
            self._udp_is_server = bind is not None
            self._udp_lines = lines
            self._udp_peers = {}
        _close_socket(old)
        _loop_thread(self._udp_loop, sock)
        return sock

    def _udp_loop(self, sock):
        sock.settimeout(1.0)
        while self._udp is sock:
            try:
                data, addr = sock.recvfrom(65536)
            except socket.timeout:
                continue
            except OSError:
                break
            with self._lock:
                if addr not in self._recv_addrs:
                    self._recv_addrs.append(addr)
                self._udp_last = addr
                peer = self._udp_peers.get(addr)
                if peer is None:
                    peer = self._udp_peers[addr] = _Peer(addr, addr, self.encoding, self._udp_lines)
            self._received(peer, data)

    def _received(self, peer, data):
        """收到一块数据：记日志、交给 on_data；消息行协议下按行分派。"""
        text = peer.decoder.decode(data)
        if not text:
            return
        shown = text.rstrip("\r\n")
        if shown:
            self.log(shown)
        self.emit(self.on_data, text)
        if not peer.lines:
            return
        peer.pending += text
        parts = peer.pending.split("\n")
        peer.pending = parts.pop()
        for line in parts:
            line = line.rstrip("\r")
            if line.strip():
                self._dispatch(peer.conn, line)

    def _names(self):
        """在 Fun 的窗体登记表里找这个组件的 (窗体名, 控件名)。"""
        fun = _fun()
        table = getattr(fun, "_by_form", None) if fun is not None else None
        for form, widgets in list((table or {}).items()):
            for name, w in list(widgets.items()):
                if w is self:
                    return form, name
        return "", ""

    def _dispatch(self, conn, line):
        fields = line.split(",")
        if len(fields) < 2 or not _INT_RE.match(fields[0].strip()) or not _INT_RE.match(fields[1].strip()):
            self.log("未定义消息")
            return
        msg_id, msg_type = int(fields[0]), int(fields[1])
        params = fields[2:]
        form, name = self._names()
        fn = self._callbacks.get((msg_id, msg_type))
        if fn is not None:
            args = (form, name, conn, msg_id, msg_type, params)
            self.emit(fn, *args[:_positional_count(fn, 6)])
        elif self._all_callback is not None:
            fn = self._all_callback
            args = (form, name, conn, params)
            self.emit(fn, *args[:_positional_count(fn, 4)])
        else:
            self.log("未定义消息%d : %s" % (msg_id, _MSG_TYPES.get(msg_type, str(msg_type))))

    # ---- 消息行协议 ----
    @staticmethod
    def ConvertStringToParamList(text):
        """"a,b,c" → ["a", "b", "c"]（去掉末尾的回车换行）。"""
        text = _s(text).rstrip("\r\n")
        return text.split(",") if text else []

    @staticmethod
    def _params(paramList):
        if paramList is None:
            return []
        if isinstance(paramList, (bytes, bytearray)):
            paramList = paramList.decode("utf-8", errors="replace")
        if isinstance(paramList, str):
            return Socket.ConvertStringToParamList(paramList)
        if isinstance(paramList, (list, tuple)):
            return [_s(p) for p in paramList]
        return [_s(paramList)]

    def PackNetMsg(self, msg_id, msg_type, paramList=None):
        """打包一行消息："编号,类型,参数1,参数2…\\n"。"""
        text = "%d,%d" % (_n(msg_id), _n(msg_type))
        for p in self._params(paramList):
            text += "," + p
        return text + "\n"

    def SetNetMessageIsHex(self, isHex=True):
        self._hex = _flag(isHex)

    def _wire(self, text):
        """一行消息 → 要发出的字节（十六进制模式下发字节的小写十六进制文字）。"""
        data = _s(text).encode(self.encoding, errors="replace")
        return data.hex().encode("ascii") if self._hex else data

    @staticmethod
    def _line(text):
        text = _s(text)
        return text if text.endswith("\n") else text + "\n"

    def _send_tcp(self, conn, text):
        try:
            self._sendall(conn, self._wire(text))
            return True
        except Exception as e:
            self.log("发送失败: %s" % (e,))
            return False

    def _send_udp(self, ip, port, text):
        try:
            sock = self._udp or self._open_udp(None, lines=True)
            sock.sendto(self._wire(text), (_s(ip), _n(port)))
            return True
        except Exception as e:
            self.log("UDP 发送失败: %s" % (e,))
            return False

    def _file_line(self, filePath):
        path = _resolve(filePath)
        with open(path, "rb") as f:
            data = f.read()
        name = _s(filePath).replace("\\", "/").split("/")[-1]
        return "FILE,%s,%s\n" % (name, base64.b64encode(data).decode("ascii"))

    def CreateServer(self, port=8888):
        """在所有网卡的 port 端口建服务器（TCP；协议选 UDP 时收数据报），按消息行协议收发。"""
        if self.protocol == "UDP":
            try:
                self._open_udp(("", port), lines=True)
            except OSError as e:
                self.log("服务器启动失败，请检查端口是否可用!:%s" % (e,))
                return False
            self.log("服务器创建成功!")
            return True
        return self._serve("", port, lines=True, raise_errors=False)

    def ConnServer(self, ip="127.0.0.1", port=8888):
        """连接服务器并在线程里按消息行协议接收。"""
        return self._connect_tcp(ip, port, lines=True, raise_errors=False)

    def StopServer(self, quiet=False):
        with self._lock:
            srv, self._server = self._server, None
            conns = list(self._peers.keys())
            self._peers = {}
        for s in [srv] + conns:
            _close_socket(s)
        if srv is not None and not quiet:
            self.log("服务器已停止")

    def SendTcpMsgToClient(self, client, sndText):
        return self._send_tcp(client, self._line(sndText))

    def SendTcpMsgToAllClient(self, sndText):
        return all([self._send_tcp(c, self._line(sndText)) for c in self.GetConnSocketList()])

    def SendTcpMsgToServer(self, sndText):
        if self._client is None:
            self.log("发送失败: 还没有连接服务器")
            return False
        return self._send_tcp(self._client, self._line(sndText))

    def SendTcpRequestToClient(self, socket, msg_id, paramList=None):
        return self._send_tcp(socket, self.PackNetMsg(msg_id, 0, paramList))

    def SendTcpResponseToClient(self, socket, msg_id, paramList=None):
        return self._send_tcp(socket, self.PackNetMsg(msg_id, 1, paramList))

    def SendTcpRequestToServer(self, msg_id, paramList=None):
        return self.SendTcpMsgToServer(self.PackNetMsg(msg_id, 0, paramList))

    def SendTcpResponseToServer(self, msg_id, paramList=None):
        return self.SendTcpMsgToServer(self.PackNetMsg(msg_id, 1, paramList))

    def SendTcpNotice(self, msg_id, paramList=None):
        """通知（类型 2）：作为服务器发给所有客户端，否则发给服务器。"""
        text = self.PackNetMsg(msg_id, 2, paramList)
        if self._server is not None:
            return self.SendTcpMsgToAllClient(text)
        return self.SendTcpMsgToServer(text)

    def SendUdpMsgToAddr(self, ip, port, sndText):
        return self._send_udp(ip, port, self._line(sndText))

    def SendUdpMsgToAllAddr(self, sndText):
        return all([self._send_udp(a[0], a[1], self._line(sndText)) for a in self.GetRecvAddrList()])

    def SendUdpRequest(self, ip, port, msg_id, paramList=None):
        return self._send_udp(ip, port, self.PackNetMsg(msg_id, 0, paramList))

    def SendUdpResponse(self, ip, port, msg_id, paramList=None):
        return self._send_udp(ip, port, self.PackNetMsg(msg_id, 1, paramList))

    def SendUdpNotice(self, msg_id, paramList=None):
        return self.SendUdpMsgToAllAddr(self.PackNetMsg(msg_id, 2, paramList))

    def SendFileToClient(self, client, filePath):
        try:
            line = self._file_line(filePath)
        except OSError as e:
            self.log("发送失败: %s" % (e,))
            return False
        return self._send_tcp(client, line)

    def SendFileToAllClient(self, filePath):
        return all([self.SendFileToClient(c, filePath) for c in self.GetConnSocketList()])

    def SendFileToServer(self, filePath):
        if self._client is None:
            self.log("发送失败: 还没有连接服务器")
            return False
        return self.SendFileToClient(self._client, filePath)

    def SetNetMsgCallback(self, msg_id, msg_type, callback):
        self._callbacks[(_n(msg_id), _n(msg_type))] = callback

    def SetAllNetMsgCallback(self, callback):
        self._all_callback = callback

    def SetListBox(self, listBox):
        """日志改写到这个列表框（控件或名字）。"""
        self._listbox = listBox

    def GetConnSocketList(self):
        with self._lock:
            return list(self._peers.keys())

    def GetRecvAddrList(self):
        with self._lock:
            return list(self._recv_addrs)

    @staticmethod
    def GetLocalIP():
        """本机对外使用的地址；没有网络时给 127.0.0.1。"""
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.connect(("10.255.255.255", 1))
            return s.getsockname()[0]
        except OSError:
            return "127.0.0.1"
        finally:
            s.close()

    def GetPort(self):
        for s in (self._server, self._udp if self._udp_bound else None):
            if s is not None:
                try:
                    return s.getsockname()[1]
                except OSError:
                    pass
        return self.port

    def RebindIP(self, ip="127.0.0.1"):
        self.ip = _s(ip, "127.0.0.1")

    def SetSendBufferSize(self, buffsize=8192):
        self._sndbuf = max(1, _n(buffsize, 8192))
        for s in self._all_sockets():
            self._tune(s)

    def SetRecvBufferSize(self, buffsize=8192):
        self._rcvbuf = max(1, _n(buffsize, 8192))
        self.buffsize = max(64, self._rcvbuf)
        for s in self._all_sockets():
            self._tune(s)

    def _all_sockets(self):
        return [s for s in [self._client, self._server, self._udp] + self.GetConnSocketList() if s is not None]

    def GetNetMsgList(self, tableName):
        """netmsg.db（工作目录或本模块旁边）里那张表的所有行；没有就是 []。"""
        import sqlite3
        for folder in (os.getcwd(), os.path.dirname(os.path.abspath(__file__))):
            path = os.path.join(folder, "netmsg.db")
            if not os.path.exists(path):
                continue
            try:
                db = sqlite3.connect(path)
                try:
                    known = {r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")}
                    if _s(tableName) not in known:
                        return []
                    quoted = '"%s"' % _s(tableName).replace('"', '""')
                    return [list(r) for r in db.execute("SELECT * FROM " + quoted)]
                finally:
                    db.close()
            except sqlite3.Error:
                return []
        return []

    def Print(self, msgText):
        self.log(msgText)


def _close_socket(s):
    if s is None:
        return
    try:
        s.shutdown(socket.SHUT_RDWR)
    except (OSError, AttributeError):
        pass
    try:
        s.close()
    except (OSError, AttributeError):
        pass


# ---------------- 串口 ----------------
class Serial(_Comp):
    """串口收发（pyserial）。start() 在后台线程里一行一行地收，交给 on_data。"""
    kind = "串口访问"

    def __init__(self, port="COM1", baudrate=9600, databits=8, stopbits=1, parity="N", timeout=1,
                 encoding="utf-8", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.port = _s(port, "COM1")
        self.baudrate = _n(baudrate, 9600)
        self.databits = _n(databits, 8)
        stop = _n(stopbits, 1, float)
        self.stopbits = 1.5 if stop == 1.5 else int(stop)
        self.parity = (_s(parity, "N").strip()[:1] or "N").upper()
        self.timeout = _n(timeout, 1, float)
        self.encoding = _s(encoding, "utf-8") or "utf-8"
        self._ser = None
        self._running = False
        self._thread = None

    def open(self):
        serial = _need("serial", "pyserial")
        if self.is_open():
            return True
        try:
            self._ser = serial.Serial(port=self.port, baudrate=self.baudrate, bytesize=self.databits,
                                      stopbits=self.stopbits, parity=self.parity, timeout=self.timeout)
        except Exception as e:
            self.log("串口 %s 打开失败: %s" % (self.port, e))
            raise RuntimeError("串口 %s 打开失败：%s" % (self.port, e))
        self.log("串口 %s 已打开" % self.port)
        return True

    def close(self):
        self._running = False
        ser, self._ser = self._ser, None
        if ser is not None:
            try:
                ser.close()
            except Exception:
                pass

    def is_open(self):
        return bool(self._ser is not None and getattr(self._ser, "is_open", False))

    def _port(self):
        if not self.is_open():
            self.open()
        return self._ser

    def send(self, text):
        """发出文字（或字节），返回发出的字节数。"""
        data = bytes(text) if isinstance(text, (bytes, bytearray)) else _s(text).encode(self.encoding, errors="replace")
        n = self._port().write(data)
        return len(data) if n is None else n

    def send_line(self, text):
        return self.send(_s(text) + "\n")

    def _text(self, data):
        return bytes(data).decode(self.encoding, errors="replace")

    def read(self, size=1):
        return self._text(self._port().read(max(1, _n(size, 1))))

    def read_line(self):
        """读一行（去掉首尾空白）；出错给 ""。"""
        try:
            return self._text(self._port().readline()).strip()
        except Exception:
            return ""

    def read_all(self):
        ser = self._port()
        waiting = getattr(ser, "in_waiting", 0) or 0
        return self._text(ser.read(waiting)) if waiting else ""

    def start(self, delay=0.05):
        """后台循环：每收到一行非空文字就记日志并交给 on_data。"""
        self._port()
        if self._running:
            return
        self._running = True
        self._thread = _loop_thread(self._loop, max(0.0, _n(delay, 0.05, float)))

    def _loop(self, delay):
        while self._running and self._ser is not None:
            try:
                line = self._text(self._ser.readline()).strip()
            except Exception as e:
                if self._running:
                    self.log("串口读取失败: %s" % (e,))
                break
            if line:
                self.log(line)
                self.emit(self.on_data, line)
            if delay:
                time.sleep(delay)
        self._running = False

    def stop(self):
        self._running = False

    @staticmethod
    def ports():
        """本机的串口名列表。"""
        _need("serial", "pyserial")
        list_ports = _need("serial.tools.list_ports", "pyserial")
        return [p.device for p in list_ports.comports()]


# ---------------- 温湿度（串口） ----------------
_NUMBER_RE = re.compile(r"-?\d+(?:\.\d+)?")


class Dht(_Comp):
    """串口温湿度传感器：每行的前两个数字是温度和湿度（"T:25.3 H:60.1" 或 "25.3,60.1"）。"""
    kind = "DHT监控"

    def __init__(self, port="COM3", baudrate=9600, model="DHT11", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.port = _s(port, "COM3")
        self.baudrate = _n(baudrate, 9600)
        self.model = _s(model, "DHT11")
        self.serial = Serial(port=self.port, baudrate=self.baudrate, timeout=1)
        self.temperature = None
        self.humidity = None
        self._running = False

    def open(self):
        return self.serial.open()

    def close(self):
        self._running = False
        self.serial.close()

    @staticmethod
    def parse(line):
        """一行文字 → (温度, 湿度)；认不出时给 None。"""
        nums = _NUMBER_RE.findall(_s(line))
        if len(nums) < 2:
            return None
        return float(nums[0]), float(nums[1])

    def read(self):
        """读最新的一行读数（丢掉积压的旧行），返回 (温度, 湿度) 或 None。"""
        if not self.serial.is_open():
            self.open()
        ser = self.serial._ser
        lines = [self.serial.read_line()]
        while (getattr(ser, "in_waiting", 0) or 0) > 0:
            lines.append(self.serial.read_line())
        for line in reversed(lines):
            value = self.parse(line)
            if value is not None:
                self.temperature, self.humidity = value
                self.log("温度 %.1f C  湿度 %.1f %%" % value)
                return value
        return None

    def loop(self, interval=2.0):
        """后台线程里每 interval 秒读一次，读到就交给 on_data(温度, 湿度)。"""
        if not self.serial.is_open():
            self.open()
        if self._running:
            return
        self._running = True
        _loop_thread(self._loop, max(0.0, _n(interval, 2.0, float)))

    def _loop(self, interval):
        while self._running and self.serial.is_open():
            try:
                value = self.read()
            except Exception as e:
                self.log("读取失败: %s" % (e,))
                break
            if value is not None:
                self.emit(self.on_data, value[0], value[1])
            time.sleep(interval)
        self._running = False

    def stop(self):
        self._running = False


# ---------------- 蓝牙 ----------------
class Bluetooth(_Comp):
    """低功耗蓝牙（bleak）：后台线程里跑一个 asyncio 循环。"""
    kind = "蓝牙通讯"

    def __init__(self, address="", charUuid="", timeout=10, element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.address = _s(address)
        self.charUuid = _s(charUuid)
        self.timeout = _n(timeout, 10, float)
        self._loop = None
        self._client = None

    def _run(self, coro_fn, *args):
        import asyncio
        if self._loop is None:
            self._loop = asyncio.new_event_loop()
            _loop_thread(self._loop.run_forever)
        future = asyncio.run_coroutine_threadsafe(coro_fn(*args), self._loop)
        return future.result(self.timeout + 5)

    def scan(self, seconds=5):
        """搜索附近的设备，返回 [(地址, 名字)]。"""
        bleak = _need("bleak")

        async def go():
            found = await bleak.BleakScanner.discover(timeout=_n(seconds, 5, float))
            return [(d.address, d.name or "") for d in found]
        saved, self.timeout = self.timeout, max(self.timeout, _n(seconds, 5, float))
        try:
            return self._run(go)
        finally:
            self.timeout = saved

    def connect(self, address=None, charUuid=None):
        bleak = _need("bleak")
        self.address = _s(address) if address else self.address
        self.charUuid = _s(charUuid) if charUuid else self.charUuid
        if not self.address:
            raise RuntimeError("没有填蓝牙设备地址")

        def notified(_sender, data):
            text = bytes(data).decode("utf-8", errors="replace")
            self.log(text)
            self.emit(self.on_data, text)

        async def go():
            client = bleak.BleakClient(self.address, timeout=self.timeout)
            await client.connect()
            if self.charUuid:
                await client.start_notify(self.charUuid, notified)
            return client
        self._client = self._run(go)
        self.log("已连接 %s" % self.address)
        self.emit(self.on_connect)
        return True

    def send(self, text, charUuid=None):
        uuid = _s(charUuid) if charUuid else self.charUuid
        if self._client is None:
            raise RuntimeError("蓝牙还没有连接")
        data = bytes(text) if isinstance(text, (bytes, bytearray)) else _s(text).encode("utf-8")

        async def go():
            await self._client.write_gatt_char(uuid, data)
        self._run(go)
        return len(data)

    def disconnect(self):
        client, self._client = self._client, None
        if client is not None:
            async def go():
                await client.disconnect()
            try:
                self._run(go)
            except Exception:
                pass

    close = disconnect


# ---------------- USB ----------------
def _hex_id(value):
    text = _s(value).strip().lower()
    if not text:
        return None
    try:
        return int(text, 16)
    except ValueError:
        raise RuntimeError("USB 设备号要写十六进制（例如 0x1a86）：%s" % text)


class Usb(_Comp):
    """USB 设备读写（pyusb + libusb 驱动）。"""
    kind = "USB连接"

    def __init__(self, vendor="", product="", buffsize=4096, encoding="utf-8", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.vendor = _s(vendor)
        self.product = _s(product)
        self.buffsize = max(1, _n(buffsize, 4096))
        self.encoding = _s(encoding, "utf-8") or "utf-8"
        self._dev = None

    @staticmethod
    def devices():
        """所有 USB 设备，形如 "1a86:7523"。"""
        core = _need("usb.core", "pyusb")
        return ["%04x:%04x" % (d.idVendor, d.idProduct) for d in core.find(find_all=True)]

    def open(self):
        core = _need("usb.core", "pyusb")
        dev = core.find(idVendor=_hex_id(self.vendor), idProduct=_hex_id(self.product))
        if dev is None:
            raise RuntimeError("没找到 USB 设备 %s:%s" % (self.vendor, self.product))
        try:
            dev.set_configuration()
        except Exception:
            pass
        self._dev = dev
        self.log("已打开 USB 设备 %s:%s" % (self.vendor, self.product))
        return True

    def _device(self):
        if self._dev is None:
            self.open()
        return self._dev

    def write(self, text, endpoint=0x01):
        data = bytes(text) if isinstance(text, (bytes, bytearray)) else _s(text).encode(self.encoding, errors="replace")
        return self._device().write(endpoint, data)

    def read(self, size=None, endpoint=0x81, timeout=1000):
        data = self._device().read(endpoint, size or self.buffsize, timeout)
        return bytes(data).decode(self.encoding, errors="replace")

    def close(self):
        dev, self._dev = self._dev, None
        if dev is not None:
            try:
                _need("usb.util", "pyusb").dispose_resources(dev)
            except Exception:
                pass


# ---------------- 手机（adb） ----------------
class Phone(_Comp):
    """用 adb 操作安卓手机。命令以参数列表执行，不经过本机 shell。"""
    kind = "手机"

    def __init__(self, adbPath="adb", serial="", encoding="utf-8", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.adbPath = _s(adbPath, "adb") or "adb"
        self.serial = _s(serial)
        self.encoding = _s(encoding, "utf-8") or "utf-8"

    def _exe(self):
        path = self.adbPath
        found = shutil.which(path)
        if found is None and os.path.isfile(path):
            found = path
        if found is None:
            raise RuntimeError("找不到 adb（%s），请安装 Android 平台工具或填对「adb 路径」" % path)
        return found

    def _adb(self, args, timeout=30, device=True, binary=False):
        cmd = [self._exe()]
        if device and self.serial:
            cmd += ["-s", self.serial]
        cmd += [_s(a) for a in args]
        try:
            done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise RuntimeError("adb 执行超时: %s" % " ".join(_s(a) for a in args))
        if binary:
            return done.stdout, done
        return done.stdout.decode(self.encoding, errors="replace"), done

    def _report(self, out, done):
        err = done.stderr.decode(self.encoding, errors="replace").strip()
        if out.strip():
            self.log(out.rstrip())
        if err:
            self.log("[err] " + err)
        self.emit(self.on_data, out)
        return out

    def devices(self):
        """已连接（状态为 device）的设备序列号。"""
        out, _ = self._adb(["devices"], device=False)
        found = []
        for line in out.splitlines()[1:]:
            parts = line.split()
            if len(parts) >= 2 and parts[1] == "device":
                found.append(parts[0])
        return found

    def shell(self, command, timeout=30):
        """在手机上执行命令，返回输出。命令可以是文字或参数列表。"""
        if isinstance(command, (list, tuple)):
            command = " ".join(shlex.quote(_s(c)) for c in command)
        return self._report(*self._adb(["shell", _s(command)], timeout=timeout))

    def screenshot(self, path="phone.png"):
        data, done = self._adb(["exec-out", "screencap", "-p"], binary=True)
        if done.returncode != 0 or not data:
            raise RuntimeError("截图失败：%s" % done.stderr.decode(self.encoding, errors="replace").strip())
        with open(path, "wb") as f:
            f.write(data)
        return path

    def install(self, apk):
        return self._report(*self._adb(["install", "-r", _resolve(apk)], timeout=180))

    def uninstall(self, package):
        return self._report(*self._adb(["uninstall", package]))

    def push(self, local, remote):
        return self._report(*self._adb(["push", _resolve(local), remote], timeout=180))

    def pull(self, remote, local):
        return self._report(*self._adb(["pull", remote, local], timeout=180))


# ---------------- MQTT ----------------
class Mqtt(_Comp):
    """MQTT 收发（paho-mqtt）。connect() 连上后订阅主题，网络循环在后台线程里跑。"""
    kind = "MQTT通讯"

    def __init__(self, broker="broker.emqx.io", port=1883, keeplive=60, username="", password="",
                 topic="kelo/test", encoding="utf-8", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.broker = _s(broker, "broker.emqx.io")
        self.port = _n(port, 1883)
        self.keeplive = max(5, _n(keeplive, 60))
        self.username = _s(username)
        self.password = _s(password)
        self.topic = _s(topic, "kelo/test")
        self.encoding = _s(encoding, "utf-8") or "utf-8"
        self._client = None
        self._topics = {}              # 主题 → qos，重连后重新订阅
        self._connected = threading.Event()

    def _make_client(self):
        mqtt = _need("paho.mqtt.client", "paho-mqtt")
        cid = "kelo-" + os.urandom(6).hex()      # 每个连接各自的 id：同 id 会被服务器互相踢下线
        if hasattr(mqtt, "CallbackAPIVersion"):
            client = mqtt.Client(mqtt.CallbackAPIVersion.VERSION2, client_id=cid)
        else:
            client = mqtt.Client(client_id=cid)
        if self.username:
            client.username_pw_set(self.username, self.password or None)
        client.on_connect = self._on_connected
        client.on_message = self._on_message
        client.on_disconnect = self._on_disconnected
        return client

    def _on_connected(self, client, userdata, flags, rc, properties=None):
        if rc != 0:
            self.log("MQTT 连接被拒绝: %s" % (rc,))
            return
        self._connected.set()
        for topic, qos in list(self._topics.items()):
            client.subscribe(topic, qos)
        self.log("已连接 %s:%d" % (self.broker, self.port))
        self.emit(self.on_connect)

    def _on_disconnected(self, *args):
        self._connected.clear()

    def _on_message(self, client, userdata, msg):
        text = bytes(msg.payload).decode(self.encoding, errors="replace")
        self.log("%s -> %s" % (msg.topic, text))
        self.emit(self.on_data, text)

    def connect(self, topic=None):
        """连接服务器，连上后订阅主题（默认属性里的主题）；最多等 5 秒连接确认。"""
        if topic is not None or self.topic:
            self._topics.setdefault(_s(topic) if topic is not None else self.topic, 0)
        if self._client is None:
            self._client = self._make_client()
            try:
                self._client.connect(self.broker, self.port, self.keeplive)
            except Exception as e:
                self._client = None
                self.log("MQTT 连接失败: %s" % (e,))
                raise RuntimeError("连不上 MQTT 服务器 %s:%d：%s" % (self.broker, self.port, e))
            self._client.loop_start()
        self._connected.wait(5)
        return self._connected.is_set()

    def publish(self, text, topic=None):
        """发布一条消息，返回是否已交给服务器。"""
        if self._client is None:
            self.connect()
        data = bytes(text) if isinstance(text, (bytes, bytearray)) else _s(text).encode(self.encoding)
        info = self._client.publish(_s(topic) if topic else self.topic, data)
        if info.rc != 0:
            self.log("MQTT 发送失败: %s" % (info.rc,))
            return False
        return True

    def subscribe(self, topic=None, qos=0):
        topic = _s(topic) if topic else self.topic
        self._topics[topic] = _n(qos, 0)
        if self._client is not None and self._connected.is_set():
            self._client.subscribe(topic, _n(qos, 0))
        return True

    def close(self):
        client, self._client = self._client, None
        self._connected.clear()
        if client is not None:
            try:
                client.disconnect()
                client.loop_stop()
            except Exception:
                pass


# ---------------- 发邮件 ----------------
class Smtp(_Comp):
    """发邮件：SSL 连接，或普通连接后用 STARTTLS 加密；附件任意。"""
    kind = "SMTP邮箱"

    def __init__(self, server="smtp.qq.com", port=465, email="", password="", ssl=True, to="", **extra):
        _Comp.__init__(self, extra.pop("element", ""), **extra)
        self.server = _s(server, "smtp.qq.com")
        self.port = _n(port, 465)
        self.email = _s(email)
        self.password = _s(password)
        self.ssl = _flag(ssl)
        self.to = _s(to)

    def send(self, to=None, subject="Kelo 邮件", body="", files=None):
        import smtplib
        import ssl as ssl_lib
        from email.message import EmailMessage
        from email.utils import formatdate, make_msgid
        import mimetypes

        if isinstance(to, (list, tuple)):
            to = ",".join(_s(t) for t in to)
        recipients = [t.strip() for t in re.split(r"[,，;；]", _s(to) if to else self.to) if t.strip()]
        if not recipients:
            raise RuntimeError("没有收件人")
        if isinstance(files, (str, os.PathLike)):
            files = [files]
        msg = EmailMessage()
        msg["From"] = self.email
        msg["To"] = ", ".join(recipients)
        msg["Subject"] = _s(subject)
        msg["Date"] = formatdate(localtime=True)
        msg["Message-ID"] = make_msgid()
        msg.set_content(_s(body), charset="utf-8")
        msg.make_mixed()
        for f in files or []:
            path = _resolve(f)
            if not os.path.isfile(path):
                raise RuntimeError("附件不存在：%s" % f)
            ctype = mimetypes.guess_type(path)[0] or "application/octet-stream"
            if ctype.startswith("text/"):
                ctype = "application/octet-stream"   # 文本文件的编码不知道，按原字节发，收件人下载后原样打开
            main, sub = ctype.split("/", 1)
            with open(path, "rb") as fh:
                msg.add_attachment(fh.read(), maintype=main, subtype=sub, filename=os.path.basename(path))

        context = ssl_lib.create_default_context()
        if self.ssl:
            conn = smtplib.SMTP_SSL(self.server, self.port, timeout=20, context=context)
        else:
            conn = smtplib.SMTP(self.server, self.port, timeout=20)
        try:
            conn.ehlo()
            if not self.ssl:
                if conn.has_extn("starttls"):
                    conn.starttls(context=context)
                    conn.ehlo()
                elif self.password:
                    # 授权码不明文发出去
                    raise RuntimeError("邮件服务器 %s 不支持 STARTTLS 加密，为保护授权码不会明文登录；请勾选「使用 SSL」"
                                       % self.server)
            if self.password:
                conn.login(self.email, self.password)
            conn.send_message(msg, from_addr=self.email or None, to_addrs=recipients)
        finally:
            try:
                conn.quit()
            except Exception:
                conn.close()
        self.log("邮件已发送给 %s" % ", ".join(recipients))
        return True


# ---------------- SSH ----------------
class Ssh(_Comp):
    """SSH 远程命令与文件传输（paramiko）。每条 run() 的输出也交给 on_data。"""
    kind = "SSH通讯"

    def __init__(self, host="127.0.0.1", port=22, username="root", password="", encoding="utf-8", element="",
                 **extra):
        _Comp.__init__(self, element, **extra)
        self.host = _s(host, "127.0.0.1")
        self.port = _n(port, 22)
        self.username = _s(username, "root")
        self.password = _s(password)
        self.encoding = _s(encoding, "utf-8") or "utf-8"
        self._client = None

    def connect(self):
        paramiko = _need("paramiko")
        client = paramiko.SSHClient()
        try:
            client.load_system_host_keys()
        except Exception:
            pass
        client.set_missing_host_key_policy(paramiko.AutoAddPolicy())
        client.connect(self.host, port=self.port, username=self.username, password=self.password or None,
                       timeout=15)
        self._client = client
        self.log("已连接 %s@%s:%d" % (self.username, self.host, self.port))
        return True

    def _ssh(self):
        if self._client is None:
            self.connect()
        return self._client

    def run(self, command):
        """执行一条命令，返回标准输出；错误输出以 "[err] " 记日志。"""
        _stdin, stdout, stderr = self._ssh().exec_command(_s(command), timeout=60)
        out = stdout.read().decode(self.encoding, errors="replace")
        err = stderr.read().decode(self.encoding, errors="replace")
        for line in out.splitlines():
            self.log(line)
        for line in err.splitlines():
            self.log("[err] " + line)
        self.emit(self.on_data, out)
        return out

    def upload(self, local, remote):
        sftp = self._ssh().open_sftp()
        try:
            sftp.put(_resolve(local), _s(remote))
        finally:
            sftp.close()
        self.log("已上传 %s -> %s" % (local, remote))
        return True

    def download(self, remote, local):
        sftp = self._ssh().open_sftp()
        try:
            sftp.get(_s(remote), _s(local))
        finally:
            sftp.close()
        self.log("已下载 %s -> %s" % (remote, local))
        return True

    def close(self):
        client, self._client = self._client, None
        if client is not None:
            try:
                client.close()
            except Exception:
                pass


# ---------------- 系统信息 ----------------
def _windows_only(what):
    return RuntimeError("%s 只能在 Windows 上使用" % what)


class Wmi(_Comp):
    """硬件信息：Windows 上用 WMI 查询；其它系统上 cpu/memory/disks 读系统自己的信息。"""
    kind = "硬件信息"

    def __init__(self, namespace="root/cimv2", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.namespace = _s(namespace, "root/cimv2")
        self._conn = None

    def conn(self):
        if not _IS_WIN:
            raise _windows_only("WMI 查询")
        if self._conn is None:
            wmi = _need("wmi")
            self._conn = wmi.WMI(namespace=self.namespace.replace("/", "\\"))
        return self._conn

    def query(self, sql):
        return list(self.conn().query(_s(sql)))

    def cpu(self):
        """{"name", "cores", "threads"}"""
        if _IS_WIN:
            p = self.conn().Win32_Processor()[0]
            return {"name": _s(p.Name).strip(), "cores": _n(p.NumberOfCores),
                    "threads": _n(p.NumberOfLogicalProcessors)}
        name, cores = "", set()
        try:
            with open("/proc/cpuinfo", encoding="utf-8", errors="replace") as f:
                phys = "0"
                for line in f:
                    key, _, value = line.partition(":")
                    key, value = key.strip(), value.strip()
                    if key == "model name" and not name:
                        name = value
                    elif key == "physical id":
                        phys = value
                    elif key == "core id":
                        cores.add((phys, value))
        except OSError:
            pass
        threads = os.cpu_count() or 1
        return {"name": name or sys.platform, "cores": len(cores) or threads, "threads": threads}

    def memory(self):
        """{"total", "free"}，单位字节。"""
        if _IS_WIN:
            o = self.conn().Win32_OperatingSystem()[0]
            return {"total": _n(o.TotalVisibleMemorySize) * 1024, "free": _n(o.FreePhysicalMemory) * 1024}
        info = {}
        with open("/proc/meminfo", encoding="utf-8") as f:
            for line in f:
                key, _, value = line.partition(":")
                info[key.strip()] = _n(value.split()[0]) * 1024 if value.split() else 0
        return {"total": info.get("MemTotal", 0), "free": info.get("MemAvailable", info.get("MemFree", 0))}

    def disks(self):
        """[{"device", "total", "free"}]，单位字节。"""
        if _IS_WIN:
            return [{"device": _s(d.DeviceID), "total": _n(d.Size), "free": _n(d.FreeSpace)}
                    for d in self.conn().Win32_LogicalDisk(DriveType=3)]
        found, seen = [], set()
        with open("/proc/mounts", encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if len(parts) < 2 or not parts[0].startswith("/dev/") or parts[0] in seen:
                    continue
                try:
                    usage = shutil.disk_usage(parts[1])
                except OSError:
                    continue
                seen.add(parts[0])
                found.append({"device": parts[1], "total": usage.total, "free": usage.free})
        return found


# ---------------- 系统函数 ----------------
class Win32(_Comp):
    """常用系统函数；能用 Tk 做的（消息框、剪贴板、屏幕大小、置顶）在任何系统上都能用。"""
    kind = "WIN32系统函数"

    def _root(self):
        root = _main_root()
        if root is None:
            raise RuntimeError("还没有主窗口")
        return root

    def msgbox(self, text, title="提示"):
        from tkinter import messagebox
        return _run_on_main(lambda: messagebox.showinfo(_s(title), _s(text), parent=self._root()))

    def beep(self, freq=800, ms=200):
        if _IS_WIN:
            import winsound
            winsound.Beep(max(37, min(32767, _n(freq, 800))), max(1, _n(ms, 200)))
        else:
            _run_on_main(lambda: self._root().bell())
        return True

    def clipboard_get(self):
        def get():
            try:
                return self._root().clipboard_get()
            except Exception:
                return ""
        return _run_on_main(get)

    def clipboard_set(self, text):
        def put():
            root = self._root()
            root.clipboard_clear()
            root.clipboard_append(_s(text))
            root.update_idletasks()
            return True
        return _run_on_main(put)

    def screen_size(self):
        return _run_on_main(lambda: (self._root().winfo_screenwidth(), self._root().winfo_screenheight()))

    def active_window(self):
        """当前前台窗口的标题。"""
        if _IS_WIN:
            import ctypes
            user32 = ctypes.windll.user32
            hwnd = user32.GetForegroundWindow()
            buf = ctypes.create_unicode_buffer(512)
            user32.GetWindowTextW(hwnd, buf, 512)
            return buf.value
        tool = shutil.which("xdotool")
        if tool is None:
            raise RuntimeError("active_window 在这个系统上需要 xdotool")
        done = subprocess.run([tool, "getactivewindow", "getwindowname"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=5)
        return done.stdout.decode("utf-8", errors="replace").strip()

    def topmost(self, on=True):
        _run_on_main(lambda: self._root().attributes("-topmost", bool(on)))
        return True

    def run(self, command):
        """启动一个程序（不等它结束），返回进程号。命令按参数拆开执行，不经过 shell。"""
        if isinstance(command, (list, tuple)):
            args = [_s(c) for c in command]
        elif _IS_WIN:
            args = _s(command)
        else:
            args = shlex.split(_s(command))
        if not args:
            raise RuntimeError("没有要执行的命令")
        return subprocess.Popen(args).pid

    def lock_screen(self):
        if _IS_WIN:
            import ctypes
            return bool(ctypes.windll.user32.LockWorkStation())
        for args in (["loginctl", "lock-session"], ["xdg-screensaver", "lock"]):
            if shutil.which(args[0]):
                return subprocess.run(args, timeout=10).returncode == 0
        raise RuntimeError("这个系统上没有锁屏命令（loginctl / xdg-screensaver）")


# ---------------- 打印 ----------------
class Printer(_Comp):
    """打印文件或文字：Windows 用系统的「打印」动作，其它系统用 lp。"""
    kind = "打印机"

    def __init__(self, printerName="", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.printerName = _s(printerName)

    def printers(self):
        if _IS_WIN:
            try:
                win32print = importlib.import_module("win32print")
            except ImportError:
                return []
            flags = win32print.PRINTER_ENUM_LOCAL | win32print.PRINTER_ENUM_CONNECTIONS
            return [p[2] for p in win32print.EnumPrinters(flags)]
        tool = shutil.which("lpstat")
        if tool is None:
            return []
        done = subprocess.run([tool, "-e"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        return [line.strip() for line in done.stdout.decode("utf-8", errors="replace").splitlines() if line.strip()]

    def print_file(self, path):
        path = _resolve(path)
        if not path or not os.path.isfile(path):
            raise RuntimeError("要打印的文件不存在：%s" % path)
        if _IS_WIN:
            os.startfile(path, "print")
            self.log("已发送到打印机: %s" % path)
            return True
        tool = shutil.which("lp")
        if tool is None:
            raise RuntimeError("没有找到打印命令 lp，请先安装 CUPS（cups-client）")
        args = [tool] + (["-d", self.printerName] if self.printerName else []) + ["--", path]
        done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if done.returncode != 0:
            raise RuntimeError("打印失败：%s" % done.stderr.decode("utf-8", errors="replace").strip())
        self.log("已发送到打印机: %s" % path)
        return True

    def print_text(self, text, title="Kelo 打印"):
        """把文字写进临时文件再打印。"""
        safe = re.sub(r"[^\w\u4e00-\u9fff-]+", "_", _s(title)).strip("_") or "print"
        fd, path = tempfile.mkstemp(prefix=safe + "_", suffix=".txt")
        with os.fdopen(fd, "w", encoding="utf-8-sig" if _IS_WIN else "utf-8") as f:
            f.write(_s(text))
        return self.print_file(path)


# ---------------- 网页 ----------------
class WebView(_Comp):
    """在绑定的控件里显示网页（tkinterweb）；没有这个库或没绑定控件时用系统浏览器打开。"""
    kind = "内置网页"

    def __init__(self, url="", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.url = _s(url)
        self._frame = None

    def open(self, url=None):
        url = _s(url) if url else self.url
        if not url:
            raise RuntimeError("没有网址")
        self.url = url
        host = _widget(self.element) if self.element else None
        if host is not None:
            try:
                tkweb = importlib.import_module("tkinterweb")
            except ImportError:
                tkweb = None
            if tkweb is not None:
                if self._frame is None:
                    self._frame = tkweb.HtmlFrame(host, messages_enabled=False)
                    self._frame.place(x=0, y=0, relwidth=1, relheight=1)
                self._frame.load_website(url)
                return True
        import webbrowser
        return bool(webbrowser.open(url))

    def load(self, url):
        return self.open(url)


class Selenium(_Comp):
    """自动操作浏览器（selenium）。"""
    kind = "操作浏览器"

    def __init__(self, driver="chrome", url="", headless=False, serverPath="", profile_dir="", proxy_path="",
                 element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.driver = (_s(driver, "chrome") or "chrome").lower()
        self.url = _s(url)
        self.headless = _flag(headless)
        self.serverPath = _s(serverPath)
        self.profile_dir = _s(profile_dir)
        self.proxy_path = _s(proxy_path)
        self.browser = None

    def open(self, url=None):
        webdriver = _need("selenium.webdriver", "selenium")
        kind = self.driver if self.driver in ("chrome", "edge", "firefox") else "chrome"
        names = {"chrome": ("ChromeOptions", "Chrome", "chrome"), "edge": ("EdgeOptions", "Edge", "edge"),
                 "firefox": ("FirefoxOptions", "Firefox", "firefox")}[kind]
        options = getattr(webdriver, names[0])()
        if self.headless:
            options.add_argument("-headless" if kind == "firefox" else "--headless=new")
        if self.profile_dir:
            if kind == "firefox":
                options.add_argument("-profile")
                options.add_argument(self.profile_dir)
            else:
                options.add_argument("--user-data-dir=" + self.profile_dir)
        if self.proxy_path and kind != "firefox":
            options.add_argument("--proxy-server=" + self.proxy_path)
        kwargs = {"options": options}
        if self.serverPath:
            service = importlib.import_module("selenium.webdriver.%s.service" % names[2])
            kwargs["service"] = service.Service(executable_path=self.serverPath)
        self.browser = getattr(webdriver, names[1])(**kwargs)
        target = _s(url) if url else self.url
        if target:
            self.browser.get(target)
        return self.browser

    def _b(self):
        if self.browser is None:
            self.open()
        return self.browser

    def goto(self, url):
        self._b().get(_s(url))

    def find(self, css):
        by = _need("selenium.webdriver.common.by", "selenium").By
        return self._b().find_element(by.CSS_SELECTOR, _s(css))

    def click(self, css):
        self.find(css).click()

    def input(self, css, text):
        el = self.find(css)
        el.clear()
        el.send_keys(_s(text))

    def submit(self, css):
        keys = _need("selenium.webdriver.common.keys", "selenium").Keys
        self.find(css).send_keys(keys.ENTER)

    def text(self, css="body"):
        return self.find(css).text

    def shot(self, path="page.png"):
        self._b().save_screenshot(_s(path))
        return path

    def close(self):
        b, self.browser = self.browser, None
        if b is not None:
            try:
                b.quit()
            except Exception:
                pass


# ---------------- 画面显示（摄像头、视频） ----------------
def _show_frame(widget, frame_rgb, holder):
    """把一帧 RGB 图像缩放到控件大小画上去（画布或能显示图片的控件）。"""
    image_mod = _need("PIL.Image", "pillow")
    imagetk = _need("PIL.ImageTk", "pillow")
    img = image_mod.fromarray(frame_rgb)
    w, h = widget.winfo_width(), widget.winfo_height()
    if w > 1 and h > 1:
        scale = min(w / float(img.width), h / float(img.height))
        img = img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))))
    photo = imagetk.PhotoImage(img)
    holder["photo"] = photo            # 防止被回收
    if _widget_class(widget) == "Canvas":
        cw, ch = max(w, 1), max(h, 1)
        if holder.get("item") is None:
            widget.delete("all")
            holder["item"] = widget.create_image(cw // 2, ch // 2, image=photo, anchor="center")
        else:
            widget.coords(holder["item"], cw // 2, ch // 2)
            widget.itemconfigure(holder["item"], image=photo)
    else:
        widget.configure(image=photo)


class Camera(_Comp):
    """摄像头（opencv-python + Pillow）：start() 按 interval 毫秒把画面显示到绑定的控件。"""
    kind = "摄像头"

    def __init__(self, index=0, width=640, height=480, interval=60, element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.index = _n(index, 0)
        self.width = _n(width, 640)
        self.height = _n(height, 480)
        self.interval = max(10, _n(interval, 60))
        self._cap = None
        self._job = None
        self._holder = {}

    def open(self):
        cv2 = _need("cv2", "opencv-python")
        if self._cap is not None:
            return True
        cap = cv2.VideoCapture(self.index)
        if not cap.isOpened():
            cap.release()
            raise RuntimeError("摄像头打不开，检查设备号 %d" % self.index)
        cap.set(cv2.CAP_PROP_FRAME_WIDTH, self.width)
        cap.set(cv2.CAP_PROP_FRAME_HEIGHT, self.height)
        self._cap = cap
        return True

    def read(self):
        """一帧画面（BGR 数组）；读不到给 None。"""
        self.open()
        ok, frame = self._cap.read()
        return frame if ok else None

    def snapshot(self, path="snapshot.png"):
        cv2 = _need("cv2", "opencv-python")
        frame = self.read()
        if frame is None:
            raise RuntimeError("没有读到画面")
        cv2.imwrite(_s(path), frame)
        return path

    def start(self):
        cv2 = _need("cv2", "opencv-python")
        self.open()
        host = _widget(self.element)
        root = _main_root()

        def tick():
            self._job = None
            if self._cap is None:
                return
            frame = self.read()
            target = _widget(self.element)
            if frame is not None and target is not None:
                try:
                    _show_frame(target, cv2.cvtColor(frame, cv2.COLOR_BGR2RGB), self._holder)
                except Exception as e:
                    self.log("显示画面失败: %s" % (e,))
            self._job = root.after(self.interval, tick)
        if host is None or root is None:
            raise RuntimeError("摄像头画面要显示在控件上：把属性「绑定控件」填成图片框、标签或画布名")
        self.stop(release=False)
        self._job = root.after(0, tick)
        return True

    def stop(self, release=True):
        root = _main_root()
        if self._job is not None and root is not None:
            try:
                root.after_cancel(self._job)
            except Exception:
                pass
        self._job = None
        if release and self._cap is not None:
            self._cap.release()
            self._cap = None


class VideoPlayer(_Comp):
    """视频播放（opencv-python + Pillow）：按文件的帧率把画面画到绑定的画布上。"""
    kind = "视频播放"

    def __init__(self, filename="", vlcpath="", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.filename = _s(filename)
        self.vlcpath = _s(vlcpath)
        self.loop = False
        self._cap = None
        self._fps = 25.0
        self._frames = 0
        self._pos = 0
        self._paused = False
        self._job = None
        self._holder = {}

    def _canvas(self):
        w = _widget(self.element) if self.element else None
        if w is None or _widget_class(w) not in ("Canvas", "Label"):
            raise RuntimeError("视频要显示在画布上：把属性「绑定控件」填成画布名（如 Canvas1）再播放")
        return w

    def play(self, filename=None, loop=None):
        canvas = self._canvas()
        cv2 = _need("cv2", "opencv-python")
        _need("PIL.ImageTk", "pillow")
        if filename:
            self.filename = _s(filename)
        if loop is not None:
            self.loop = _flag(loop)
        path = _resolve(self.filename)
        if not path or not os.path.isfile(path):
            raise RuntimeError("视频文件不存在：%s" % self.filename)
        self.stop()
        cap = cv2.VideoCapture(path)
        if not cap.isOpened():
            raise RuntimeError("视频打不开：%s" % self.filename)
        fps = cap.get(cv2.CAP_PROP_FPS) or 0
        self._fps = float(fps) if 1 <= fps <= 120 else 25.0
        self._frames = int(cap.get(cv2.CAP_PROP_FRAME_COUNT) or 0)
        self._cap, self._pos, self._paused = cap, 0, False
        self._holder = {}
        root = _main_root()
        delay = max(1, int(round(1000.0 / self._fps)))
        started = time.monotonic()

        def tick():
            nonlocal started
            self._job = None
            if self._cap is not cap:
                return
            if not self._paused:
                ok, frame = cap.read()
                if not ok:
                    if self.loop and self._pos > 0:
                        cap.set(cv2.CAP_PROP_POS_FRAMES, 0)
                        self._pos = 0
                        started = time.monotonic()
                        ok, frame = cap.read()
                    if not ok:
                        self.stop()
                        return
                self._pos += 1
                try:
                    _show_frame(canvas, cv2.cvtColor(frame, cv2.COLOR_BGR2RGB), self._holder)
                except Exception as e:
                    self.log("显示画面失败: %s" % (e,))
            self._job = root.after(delay, tick)
        self._job = root.after(0, tick)
        return True

    def pause(self):
        self._paused = True

    def resume(self):
        self._paused = False

    def toggle_pause(self):
        self._paused = not self._paused
        return self._paused

    def is_playing(self):
        return self._cap is not None and not self._paused

    def position(self):
        return self._pos / self._fps if self._fps else 0.0

    def duration(self):
        return self._frames / self._fps if self._fps else 0.0

    def set_position(self, seconds=0):
        if self._cap is None:
            return False
        cv2 = _need("cv2", "opencv-python")
        frame = max(0, int(_n(seconds, 0, float) * self._fps))
        self._cap.set(cv2.CAP_PROP_POS_FRAMES, frame)
        self._pos = frame
        return True

    def stop(self):
        root = _main_root()
        if self._job is not None and root is not None:
            try:
                root.after_cancel(self._job)
            except Exception:
                pass
        self._job = None
        cap, self._cap = self._cap, None
        if cap is not None:
            cap.release()


# ---------------- 声音 ----------------
_WAV_PLAYERS = (["aplay", "-q"], ["paplay"], ["pw-play"], ["afplay"])


class AudioPlayer(_Comp):
    """声音播放：有 pygame 用 pygame；没有时 WAV 也能放（Windows 系统声音，其它系统 aplay / paplay）。"""
    kind = "声音播放"

    def __init__(self, filename="", loop=False, element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.filename = _s(filename)
        self.loop = _flag(loop)
        self.volume = 1.0
        self._mode = None              # "pygame" / "winsound" / "proc"
        self._proc = None
        self._proc_lock = threading.Lock()
        self._stopped = threading.Event()
        self._paused = False

    @staticmethod
    def _pygame():
        try:
            return importlib.import_module("pygame")
        except ImportError:
            return None

    def play(self, filename=None, loop=None):
        if filename:
            self.filename = _s(filename)
        if loop is not None:
            self.loop = _flag(loop)
        path = _resolve(self.filename)
        if not path or not os.path.isfile(path):
            raise RuntimeError("音频文件不存在：%s" % self.filename)
        self.stop()
        self._paused = False
        pygame = self._pygame()
        if pygame is not None:
            if not pygame.mixer.get_init():
                pygame.mixer.init()
            pygame.mixer.music.load(path)
            pygame.mixer.music.set_volume(self.volume)
            pygame.mixer.music.play(-1 if self.loop else 0)
            self._mode = "pygame"
            return True
        if not path.lower().endswith(".wav"):
            raise RuntimeError("播放 mp3 / ogg 需要 pygame，请先执行：pip install pygame")
        if _IS_WIN:
            import winsound
            flags = winsound.SND_FILENAME | winsound.SND_ASYNC | (winsound.SND_LOOP if self.loop else 0)
            winsound.PlaySound(path, flags)
            self._mode = "winsound"
            return True
        player = next((p for p in _WAV_PLAYERS if shutil.which(p[0])), None)
        if player is None:
            raise RuntimeError("没有找到播放 WAV 的程序（aplay / paplay），请安装 alsa-utils 或 pulseaudio-utils，"
                               "或者 pip install pygame")
        self._mode = "proc"
        self._stopped = threading.Event()
        self._start_proc(player + [path])
        if self.loop:
            _loop_thread(self._replay, player + [path], self._stopped)
        return True

    def _start_proc(self, args):
        with self._proc_lock:
            self._proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)

    def _replay(self, args, stopped):
        # 循环播放：上一遍放完就再放一遍，直到 stop()
        while not stopped.is_set():
            proc = self._proc
            if proc is not None:
                proc.wait()
            if stopped.is_set():
                break
            self._start_proc(args)

    def _signal(self, sig):
        proc = self._proc
        if proc is not None and proc.poll() is None:
            try:
                proc.send_signal(sig)
            except OSError:
                pass

    def pause(self):
        if self._mode == "pygame":
            self._pygame().mixer.music.pause()
        elif self._mode == "proc" and not _IS_WIN:
            self._signal(signal.SIGSTOP)
        elif self._mode == "winsound":
            self.stop()
        self._paused = True

    def resume(self):
        if self._mode == "pygame":
            self._pygame().mixer.music.unpause()
        elif self._mode == "proc" and not _IS_WIN:
            self._signal(signal.SIGCONT)
        self._paused = False

    def toggle_pause(self):
        if self._paused:
            self.resume()
        else:
            self.pause()
        return self._paused

    def set_volume(self, volume=1.0):
        self.volume = max(0.0, min(1.0, _n(volume, 1.0, float)))
        if self._mode == "pygame":
            self._pygame().mixer.music.set_volume(self.volume)

    def is_playing(self):
        if self._paused:
            return False
        if self._mode == "pygame":
            return bool(self._pygame().mixer.music.get_busy())
        if self._mode == "proc":
            proc = self._proc
            return proc is not None and proc.poll() is None
        return self._mode == "winsound"

    def stop(self):
        mode, self._mode = self._mode, None
        if mode == "pygame":
            self._pygame().mixer.music.stop()
        elif mode == "winsound":
            import winsound
            winsound.PlaySound(None, 0)
        elif mode == "proc":
            self._stopped.set()
            with self._proc_lock:
                proc = self._proc
                self._proc = None
            if proc is not None and proc.poll() is None:
                if not _IS_WIN:
                    self._signal_proc(proc, signal.SIGCONT)
                proc.terminate()
                try:
                    proc.wait(3)
                except subprocess.TimeoutExpired:
                    proc.kill()
        self._paused = False

    @staticmethod
    def _signal_proc(proc, sig):
        try:
            proc.send_signal(sig)
        except OSError:
            pass


class AudioCapture(_Comp):
    """录音（sounddevice + numpy），保存成 16 位单声道 WAV。"""
    kind = "录音机"

    def __init__(self, seconds=5, rate=16000, savePath="record.wav", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.seconds = max(0.1, _n(seconds, 5, float))
        self.rate = _n(rate, 16000)
        self.savePath = _s(savePath, "record.wav") or "record.wav"

    def record(self, path=None, seconds=None):
        sd = _need("sounddevice")
        _need("numpy")
        import wave
        path = _s(path) if path else self.savePath
        seconds = max(0.1, _n(seconds, self.seconds, float)) if seconds is not None else self.seconds
        data = sd.rec(int(seconds * self.rate), samplerate=self.rate, channels=1, dtype="int16")
        sd.wait()
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(self.rate)
            w.writeframes(data.tobytes())
        self.log("录音已保存: %s" % path)
        return path


# ---------------- 键鼠录制 ----------------
class RecordScript(_Comp):
    """录下鼠标和键盘操作（pynput），存成 JSON：{"version": 1, "events": [{"t": 秒, "type": …}]}，可以回放。"""
    kind = "操作录制"

    def __init__(self, savePath="record.json", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.savePath = _s(savePath, "record.json") or "record.json"
        self.events = []
        self._listeners = []
        self._t0 = 0.0

    @staticmethod
    def _key_name(key):
        char = getattr(key, "char", None)
        if char:
            return char
        return "Key." + getattr(key, "name", str(key))

    def _add(self, **event):
        event["t"] = round(time.monotonic() - self._t0, 4)
        self.events.append(event)

    def start(self):
        mouse = _need("pynput.mouse", "pynput")
        keyboard = _need("pynput.keyboard", "pynput")
        self.stop(save=False)
        self.events = []
        self._t0 = time.monotonic()
        self._listeners = [
            mouse.Listener(
                on_move=lambda x, y: self._add(type="move", x=x, y=y),
                on_click=lambda x, y, button, pressed: self._add(type="click", x=x, y=y, button=button.name,
                                                                 pressed=pressed),
                on_scroll=lambda x, y, dx, dy: self._add(type="scroll", x=x, y=y, dx=dx, dy=dy)),
            keyboard.Listener(
                on_press=lambda key: self._add(type="press", key=self._key_name(key)),
                on_release=lambda key: self._add(type="release", key=self._key_name(key))),
        ]
        for listener in self._listeners:
            listener.start()
        self.log("开始录制")
        return True

    def stop(self, save=True):
        listeners, self._listeners = self._listeners, []
        for listener in listeners:
            listener.stop()
        if save and listeners:
            with open(self.savePath, "w", encoding="utf-8") as f:
                json.dump({"version": 1, "events": self.events}, f, ensure_ascii=False)
            self.log("录制已保存: %s（%d 个动作）" % (self.savePath, len(self.events)))
        return self.savePath

    def replay(self, path=None, speed=1.0):
        mouse = _need("pynput.mouse", "pynput")
        keyboard = _need("pynput.keyboard", "pynput")
        with open(_resolve(path or self.savePath), encoding="utf-8") as f:
            events = json.load(f).get("events", [])
        speed = _n(speed, 1.0, float) or 1.0
        mc, kc = mouse.Controller(), keyboard.Controller()

        def key_of(name):
            if name.startswith("Key."):
                return getattr(keyboard.Key, name[4:])
            return name
        last = 0.0
        for ev in events:
            time.sleep(max(0.0, (ev.get("t", last) - last) / speed))
            last = ev.get("t", last)
            kind = ev.get("type")
            if kind in ("move", "click", "scroll"):
                mc.position = (ev.get("x", 0), ev.get("y", 0))
            if kind == "click":
                button = getattr(mouse.Button, ev.get("button", "left"))
                (mc.press if ev.get("pressed") else mc.release)(button)
            elif kind == "scroll":
                mc.scroll(ev.get("dx", 0), ev.get("dy", 0))
            elif kind == "press":
                kc.press(key_of(ev.get("key", "")))
            elif kind == "release":
                kc.release(key_of(ev.get("key", "")))
        return len(events)


# ---------------- 物体识别 ----------------
class ObjectRecognizer(_Comp):
    """级联分类器识别（opencv-python）；不填分类器文件时用自带的人脸模型。"""
    kind = "物体识别"

    def __init__(self, cascade="", scale=1.1, neighbors=5, element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.cascade = _s(cascade)
        self.scale = max(1.01, _n(scale, 1.1, float))
        self.neighbors = max(1, _n(neighbors, 5))
        self._clf = None

    def _classifier(self):
        cv2 = _need("cv2", "opencv-python")
        if self._clf is None:
            path = _resolve(self.cascade) if self.cascade else os.path.join(
                cv2.data.haarcascades, "haarcascade_frontalface_default.xml")
            clf = cv2.CascadeClassifier(path)
            if clf.empty():
                raise RuntimeError("分类器文件读不了：%s" % path)
            self._clf = clf
        return cv2, self._clf

    def detect_frame(self, frame):
        """一帧图像里找到的目标 [(x, y, 宽, 高)]。"""
        cv2, clf = self._classifier()
        gray = cv2.cvtColor(frame, cv2.COLOR_BGR2GRAY) if len(frame.shape) == 3 else frame
        found = clf.detectMultiScale(gray, scaleFactor=self.scale, minNeighbors=self.neighbors)
        return [tuple(int(v) for v in r) for r in found]

    def detect(self, image_path):
        cv2, _ = self._classifier()
        path = _resolve(image_path)
        frame = cv2.imread(path)
        if frame is None:
            raise RuntimeError("图片读不了：%s" % image_path)
        found = self.detect_frame(frame)
        self.log("%s：找到 %d 个" % (image_path, len(found)))
        return found


# ---------------- 文件读取 ----------------
def _is_url(text):
    return bool(re.match(r"^https?://", _s(text).strip(), re.I))


class FileReader(_Comp):
    """读文本、CSV、JSON、XML 文件或网址，内容可以显示到绑定的控件。"""
    kind = "文件读取"

    def __init__(self, datatype="TXT", filename="", fileorurl="", encoding="utf-8", element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.datatype = (_s(datatype, "TXT") or "TXT").upper()
        self.filename = _s(filename)
        self.fileorurl = _s(fileorurl)
        self.encoding = _s(encoding, "utf-8") or "utf-8"

    def _source(self, filename):
        name = _s(filename) if filename else (self.fileorurl or self.filename)
        if not name:
            raise RuntimeError("没有指定要读取的文件")
        return name

    def _text(self, name):
        enc = self.encoding
        if enc.lower().replace("_", "-") in ("utf-8", "utf8"):
            enc = "utf-8-sig"             # Excel 存的 CSV 带 BOM
        if _is_url(name):
            import urllib.request
            try:
                with urllib.request.urlopen(name.strip(), timeout=15) as resp:
                    data = resp.read()
                    charset = resp.headers.get_content_charset()
            except Exception as e:
                raise RuntimeError("读取失败 %s：%s" % (name, e))
            return data.decode(charset or enc, errors="replace")
        path = _resolve(name)
        if not os.path.isfile(path):
            raise RuntimeError("文件不存在：%s" % name)
        with open(path, encoding=enc, errors="replace", newline="") as f:
            return f.read()

    def read(self, filename=None):
        """读出全部文字，记日志，并追加到绑定的控件。"""
        name = self._source(filename)
        text = self._text(name)
        self.log("读取 %s  %d 字" % (name, len(text)))
        w = _widget(self.element) if self.element else None
        if w is not None:
            _on_tk(lambda: self._show(w, text))
        return text

    @staticmethod
    def _show(w, text):
        cls = _widget_class(w)
        if cls == "Text":
            w.insert("end", text)
            w.see("end")
        elif cls == "Listbox":
            for line in text.splitlines():
                w.insert("end", line)
        elif cls == "Treeview":
            for row in csv.reader(io.StringIO(text)):
                if row:
                    w.insert("", "end", values=row)

    def rows(self, filename=None):
        """非空行按 "," 拆开（引号里的逗号不拆）。"""
        text = self._text(self._source(filename))
        return [row for row in csv.reader(io.StringIO(text)) if any(cell.strip() for cell in row)]

    def load(self, filename=None):
        """按类型读：JSON → 对象，CSV → 行列表，其它 → 文字。"""
        name = self._source(filename)
        kind = self.datatype
        if kind == "JSON":
            try:
                return json.loads(self._text(name))
            except ValueError as e:
                raise RuntimeError("%s 不是合法的 JSON：%s" % (name, e))
        if kind == "CSV":
            return self.rows(name)
        return self._text(name)


# ---------------- 内存表格 ----------------
def _sort_key(value):
    # 数字按大小排在前面，其余按文字排：年龄 "9" 排在 "10" 前面
    text = _s(value).strip()
    try:
        return (0, float(text), "")
    except ValueError:
        return (1, 0.0, text)


class DataTable(_Comp):
    """内存里的一张表：列名 + 行（每行一个列表）。"""
    kind = "数据表格"

    def __init__(self, columns="", element="", **extra):
        _Comp.__init__(self, element, **extra)
        if isinstance(columns, (list, tuple)):
            self.columns = [_s(c).strip() for c in columns if _s(c).strip()]
        else:
            self.columns = [c.strip() for c in re.split(r"[,，]", _s(columns)) if c.strip()]
        self._rows = []
        self._lock = threading.Lock()

    def _row(self, row):
        if isinstance(row, dict):
            return [row.get(c, "") for c in self.columns]
        if isinstance(row, (list, tuple)):
            return list(row)
        return [row]

    def add(self, row):
        """加一行（字典按列名排好），返回行数。"""
        with self._lock:
            self._rows.append(self._row(row))
            return len(self._rows)

    def add_many(self, rows):
        with self._lock:
            self._rows.extend(self._row(r) for r in rows or [])
            return len(self._rows)

    def rows(self):
        with self._lock:
            return [list(r) for r in self._rows]

    def count(self):
        return len(self._rows)

    def clear(self):
        with self._lock:
            self._rows = []

    def delete(self, index):
        """删掉第 index 行（负数从末尾数），返回被删的行；越界给 None。"""
        with self._lock:
            try:
                return self._rows.pop(_n(index, -1))
            except IndexError:
                return None

    def _col(self, column):
        if isinstance(column, int):
            return column if 0 <= column < max(len(self.columns), 1 + column) else None
        name = _s(column)
        return self.columns.index(name) if name in self.columns else None

    def find(self, column, value):
        """这一列的文字等于 value 的所有行。"""
        i = self._col(column)
        if i is None:
            return []
        want = _s(value)
        return [list(r) for r in self.rows() if i < len(r) and _s(r[i]) == want]

    def sort(self, column, reverse=False):
        i = self._col(column)
        if i is None:
            return False
        with self._lock:
            self._rows.sort(key=lambda r: _sort_key(r[i] if i < len(r) else ""), reverse=bool(reverse))
        return True

    def to_csv(self, path="table.csv"):
        """存成带 BOM 的 UTF-8 CSV（Excel 直接能打开），第一行是列名。"""
        with open(_s(path), "w", encoding="utf-8-sig", newline="") as f:
            writer = csv.writer(f)
            if self.columns:
                writer.writerow(self.columns)
            writer.writerows([_s(c) for c in r] for r in self.rows())
        return path

    def from_csv(self, path):
        """读 CSV 追加到表里；还没有列名时第一行当列名，和列名相同的第一行跳过。返回行数。"""
        real = _resolve(path)
        if not os.path.isfile(real):
            raise RuntimeError("文件不存在：%s" % path)
        with open(real, encoding="utf-8-sig", newline="") as f:
            rows = [r for r in csv.reader(f) if r]
        if rows and (not self.columns or [c.strip() for c in rows[0]] == self.columns):
            if not self.columns:
                self.columns = [c.strip() for c in rows[0]]
            rows = rows[1:]
        return self.add_many(rows)


# ---------------- AI 组件 ----------------
# 对接 OpenAI 兼容接口的四个组件：AiChat（对话）、AiImage（绘图）、AiTts（配音）、AiWork（智能体）。
# 只用标准库发请求；API Key 只放进请求头，不写日志、不进报错。
import base64 as _ai_base64
import http.client as _ai_http
import inspect as _ai_inspect
import json as _ai_json
import os as _ai_os
import re as _ai_re
import subprocess as _ai_subprocess
import sys as _ai_sys
import threading as _ai_threading
import urllib.error as _ai_urlerror
import urllib.request as _ai_urlrequest

_AI_NO_KEY = "还没有填 API Key（选中这个 AI 组件，在右侧属性里填，或点「沿用Kelo配置」）"
_AI_EMPTY_REPLY = "模型返回了空内容（检查模型名是否正确、额度是否用完）"
_AI_NUDGE = "不要输出 JSON，直接用中文回答用户的问题（可以说明你查了什么、结论是什么）。"
_AI_RESULTS = "这些能力已依次执行：%s。请据此回答用户的问题；还要调用别的能力就一条一条来，不要一次输出多条。"
_AI_GIVE_UP = ("（这个问题我没能得出结论：连着调了几步能力，模型还是没给出说明。换个问法试试，"
               "或者看看 agent_cli.json 里的能力是否符合需求。）")
_AI_SUMMARY_ASK = ("把下面这段较早的对话压缩成一段简短的中文摘要，供之后继续对话时参考。"
                   "务必保留其中的数字、用户说过的偏好和已经得出的结论；不要编造，不要寒暄。")
# 智能体不能碰的 Fun 函数：会关掉程序、删改文件或动树形控件的
_AI_DENY = frozenset(("systray_exit", "ExitApplication", "DestroyUI", "RunApplication", "DeleteFile", "MoveFile",
                      "close_window", "close", "add_node", "AddTreeItem", "clear_nodes", "ExpandAllTreeItem"))
_AI_MAX_CALLS = 8          # 一轮最多执行几条调用
_AI_MAX_ROUNDS = 6         # 有调用时轮数上限最多长到几
_AI_MEMORY_CHARS = 4000    # 记忆摘要最多保留的字数


def _ai_num(value, default):
    try:
        return float(value)
    except (TypeError, ValueError):
        return default


def _ai_flag(value):
    if isinstance(value, str):
        return value.strip().lower() not in ("", "0", "false", "no", "off", "否")
    return bool(value)


def _ai_hide(text, key):
    """报错文字里万一带出了 Key，换成星号。"""
    text = str(text)
    if key and len(key) >= 4:
        text = text.replace(key, "***")
    return text


def _ai_dumps(value):
    return _ai_json.dumps(value, ensure_ascii=False, default=str)


def _ai_request(base_url, path, api_key, body, timeout, raw=False):
    """POST 一个 JSON 请求：返回解析后的 JSON（raw 时返回原始字节），失败抛带中文说明的 RuntimeError。"""
    base = str(base_url or "").strip().rstrip("/")
    data = _ai_json.dumps(body, ensure_ascii=False).encode("utf-8")
    req = _ai_urlrequest.Request(base + path, data=data, method="POST", headers={
        "Content-Type": "application/json",
        "Authorization": "Bearer " + api_key,
    })
    try:
        with _ai_urlrequest.urlopen(req, timeout=timeout) as resp:
            content = resp.read()
    except _ai_urlerror.HTTPError as e:
        try:
            text = e.read().decode("utf-8", "replace")
        except Exception:
            text = ""
        raise RuntimeError(_ai_hide("接口返回 %s：%s" % (e.code, text[:300]), api_key)) from None
    except (_ai_urlerror.URLError, _ai_http.HTTPException, OSError, ValueError) as e:
        reason = getattr(e, "reason", None) or e
        raise RuntimeError(_ai_hide("连不上 %s：%s" % (base, reason), api_key)) from None
    if raw:
        return content
    text = content.decode("utf-8", "replace")
    try:
        return _ai_json.loads(text)
    except ValueError:
        raise RuntimeError(_ai_hide("接口返回的不是 JSON：%s" % text[:200], api_key)) from None


def _ai_content(data):
    """聊天接口回答里的 choices[0].message.content；没有就是 None。"""
    try:
        content = data["choices"][0]["message"]["content"]
    except (KeyError, IndexError, TypeError):
        return None
    return "" if content is None else str(content)


def _ai_write(path, content):
    folder = _ai_os.path.dirname(_ai_os.path.abspath(path))
    if not _ai_os.path.isdir(folder):
        _ai_os.makedirs(folder, exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)


class _AiBase(_Comp):
    """AI 组件共用：接口地址、Key、模型和超时。"""
    kind = "AI"

    def __init__(self, baseUrl="", apiKey="", model="", timeout=60, element="", **extra):
        _Comp.__init__(self, element, **extra)
        self.baseUrl = str(baseUrl or "")
        self.apiKey = str(apiKey or "").strip()
        self.model = str(model or "")
        self.timeout = _ai_num(timeout, 60) or 60

    def __repr__(self):
        return "<%s model=%r baseUrl=%r>" % (type(self).__name__, self.model, self.baseUrl)

    def _post(self, path, body, raw=False, no_key=_AI_NO_KEY):
        if not self.apiKey:
            raise RuntimeError(no_key)
        return _ai_request(self.baseUrl, path, self.apiKey, body, self.timeout, raw=raw)


class AiChat(_AiBase):
    """AI 对话：记着来回的历史，一问一答。"""
    kind = "AI 对话"

    def __init__(self, baseUrl="https://api.deepseek.com/v1", apiKey="", model="deepseek-chat",
                 system="你是一个乐于助人的助手。", timeout=60, element="", **extra):
        _AiBase.__init__(self, baseUrl, apiKey, model, timeout, element, **extra)
        self.system = "" if system is None else str(system)
        self.messages = []

    def chat(self, text, system=None):
        """发一句话，返回模型的回答；这句话和回答都记进历史。"""
        text = str(text)
        sys_text = self.system if system is None else str(system)
        messages = [{"role": "system", "content": sys_text}] if sys_text else []
        messages += self.messages
        messages.append({"role": "user", "content": text})
        data = self._post("/chat/completions", {"model": self.model, "messages": messages})
        reply = _ai_content(data)
        if reply is None:
            raise RuntimeError("接口返回里没有回答：%s" % _ai_dumps(data)[:200])
        self.messages.append({"role": "user", "content": text})
        self.messages.append({"role": "assistant", "content": reply})
        self.log(reply)
        return reply

    def reset(self):
        """清空对话历史。"""
        self.messages = []


class AiImage(_AiBase):
    """AI 绘图：按描述生成一张图片存到文件。"""
    kind = "AI 绘图"

    def __init__(self, baseUrl="https://api.openai.com/v1", apiKey="", model="dall-e-3", size="1024x1024",
                 savePath="ai_image.png", timeout=120, element="", **extra):
        _AiBase.__init__(self, baseUrl, apiKey, model, timeout, element, **extra)
        self.size = str(size or "1024x1024")
        self.savePath = str(savePath or "ai_image.png")

    def draw(self, prompt, path=None):
        """生成图片并保存，返回保存的路径。"""
        path = str(path or self.savePath)
        data = self._post("/images/generations",
                          {"model": self.model, "prompt": str(prompt), "size": self.size, "n": 1})
        try:
            item = data["data"][0]
        except (KeyError, IndexError, TypeError):
            raise RuntimeError("接口没有返回图片：%s" % _ai_dumps(data)[:200]) from None
        item = item if isinstance(item, dict) else {}
        if item.get("b64_json"):
            try:
                content = _ai_base64.b64decode(item["b64_json"])
            except (ValueError, TypeError):
                raise RuntimeError("接口返回的图片数据不是合法的 Base64") from None
        elif item.get("url"):
            content = self._download(str(item["url"]))
        else:
            raise RuntimeError("接口没有返回图片：%s" % _ai_dumps(data)[:200])
        _ai_write(path, content)
        self.log("图片已保存：%s" % path)
        return path

    def _download(self, url):
        # 地址来自接口的回答：只认网络地址，不让它去读本机文件
        if not _ai_re.match(r"(?i)https?://", url):
            raise RuntimeError("图片地址不是 http/https：%s" % url[:200])
        try:
            with _ai_urlrequest.urlopen(url, timeout=self.timeout) as resp:
                return resp.read()
        except _ai_urlerror.HTTPError as e:
            raise RuntimeError("下载图片失败，返回 %s：%s" % (e.code, url[:200])) from None
        except (_ai_urlerror.URLError, _ai_http.HTTPException, OSError, ValueError) as e:
            raise RuntimeError("连不上 %s：%s" % (url[:200], getattr(e, "reason", None) or e)) from None


class AiTts(_AiBase):
    """AI 配音：把文字合成语音存到文件。"""
    kind = "AI 配音"

    def __init__(self, baseUrl="https://api.openai.com/v1", apiKey="", model="tts-1", voice="alloy",
                 savePath="ai_voice.mp3", timeout=120, element="", **extra):
        _AiBase.__init__(self, baseUrl, apiKey, model, timeout, element, **extra)
        self.voice = str(voice or "alloy")
        self.savePath = str(savePath or "ai_voice.mp3")

    def speak(self, text, path=None):
        """合成语音并保存，返回保存的路径。"""
        path = str(path or self.savePath)
        content = self._post("/audio/speech", {"model": self.model, "input": str(text), "voice": self.voice},
                             raw=True, no_key="没有配置 API Key")
        _ai_write(path, content)
        self.log("语音已保存：%s" % path)
        return path


# ---------------- 智能体：从模型回答里找出调用 ----------------
_AI_FENCE = _ai_re.compile(r"```[A-Za-z0-9_-]*[ \t]*\n?(.*?)```", _ai_re.S)
_AI_INVOKE = _ai_re.compile(r"<invoke\s+name\s*=\s*[\"']([^\"']+)[\"']\s*>(.*?)</invoke>", _ai_re.S)
_AI_PARAM = _ai_re.compile(r"<parameter\s+name\s*=\s*[\"']([^\"']+)[\"'][^>]*>(.*?)</parameter>", _ai_re.S)
_AI_CALLISH = _ai_re.compile(r"\"calls?\"\s*:|<invoke\b|<parameter\b|function_calls|tool_call")


def _ai_markup_value(text):
    text = text.strip()
    if _ai_re.fullmatch(r"[-+]?\d+", text):
        return int(text)
    if _ai_re.fullmatch(r"[-+]?(\d+\.\d*|\.\d+)([eE][-+]?\d+)?|[-+]?\d+[eE][-+]?\d+", text):
        return float(text)
    return text


def _ai_args(value):
    if isinstance(value, str):
        try:
            value = _ai_json.loads(value) if value.strip() else {}
        except ValueError:
            return {}
    if isinstance(value, (dict, list)):
        return value
    return {} if value is None else [value]


def _ai_calls_in(value, out):
    """从一个 JSON 值里收集调用：{"call": …}、它们的数组、或 {"calls": [...]}。"""
    if isinstance(value, list):
        for item in value:
            _ai_calls_in(item, out)
    elif isinstance(value, dict):
        if isinstance(value.get("calls"), list):
            _ai_calls_in(value["calls"], out)
        elif isinstance(value.get("call"), str) and value["call"].strip():
            args = value.get("args", value.get("arguments"))
            out.append((value["call"].strip(), _ai_args(args)))
    return out


def _ai_extract_calls(text):
    """模型回答里的调用列表 [(名字, 参数)]；不是调用就给空列表。"""
    text = str(text or "")
    invokes = _AI_INVOKE.findall(text)
    if invokes:
        calls = []
        for name, body in invokes:
            args = {}
            for key, value in _AI_PARAM.findall(body):
                args[key.strip()] = _ai_markup_value(value)
            calls.append((name.strip(), args))
        return calls
    fence = _AI_FENCE.search(text)
    inner = fence.group(1).strip() if fence else text.strip()
    try:
        return _ai_calls_in(_ai_json.loads(inner), [])
    except ValueError:
        pass
    # 正文里夹着一个或几个 JSON 对象
    calls, decoder, pos = [], _ai_json.JSONDecoder(), 0
    while True:
        pos = text.find("{", pos)
        if pos < 0:
            return calls
        try:
            value, end = decoder.raw_decode(text, pos)
        except ValueError:
            pos += 1
            continue
        _ai_calls_in(value, calls)
        pos = end


def _ai_looks_like_call(text):
    """没解析出调用、但看着还是想调用的回答（JSON 或工具标记）。"""
    stripped = _ai_re.sub(r"^```[A-Za-z0-9_-]*", "", str(text or "").strip()).strip()
    return bool(_AI_CALLISH.search(stripped)) or stripped[:1] in ("{", "[")


def _ai_norm(name):
    return str(name).replace("_", "").lower()


def _ai_fun_tools(fun):
    """Fun 里能给智能体用的函数：{名字: 函数}，按名字排序。"""
    tools = {}
    if fun is None:
        return tools
    owner = getattr(fun, "__name__", "Fun")
    for name in sorted(vars(fun)):
        obj = getattr(fun, name, None)
        if name.startswith("_") or name in _AI_DENY or not callable(obj) or _ai_inspect.ismodule(obj):
            continue
        if getattr(obj, "__module__", None) != owner:
            continue
        tools[name] = obj
    return tools


def _ai_signature(fn):
    try:
        return str(_ai_inspect.signature(fn))
    except (TypeError, ValueError):
        return "(...)"


def _ai_first_doc(fn):
    doc = _ai_inspect.getdoc(fn) or ""
    for line in doc.splitlines():
        if line.strip():
            return line.strip()
    return ""


def _ai_invoke(fn, args):
    """按参数调用：字典先当关键字参数，对不上就按顺序当位置参数。"""
    if isinstance(args, list):
        return fn(*args)
    args = dict(args or {})
    try:
        _ai_inspect.signature(fn).bind(**args)
        fits = True
    except TypeError:
        fits = False
    except ValueError:
        fits = True
    return fn(**args) if fits else fn(*args.values())


class AiWork(_AiBase):
    """AI 智能体：让模型调用程序自己的能力和 Fun 函数来完成一句话交代的事。"""
    kind = "AI 智能体"

    def __init__(self, baseUrl="https://api.deepseek.com", apiKey="", model="deepseek-flash",
                 system="你是这个应用的 AI 助手，可以调用应用自己的能力完成任务。", capFile="agent_cli.json",
                 timeout=60, memoryTurns=8, runMode="local", serverId="", showThinking=True, element="", **extra):
        _AiBase.__init__(self, baseUrl, apiKey, model, timeout, element, **extra)
        self.system = "" if system is None else str(system)
        self.capFile = str(capFile or "agent_cli.json")
        self.memoryTurns = max(2, int(_ai_num(memoryTurns, 8)))
        self.runMode = str(runMode or "local").strip().lower()
        self.serverId = str(serverId or "")
        self.showThinking = _ai_flag(showThinking)
        self.messages = []       # 最近几轮的问答
        self.memory = ""         # 更早对话的摘要
        self._caps = None
        self._state_lock = _ai_threading.Lock()
        self._asking = False
        self._pending = False

    @property
    def busy(self):
        """正在回答问题（同步或后台）时为 True。"""
        return self._asking or self._pending

    # ---- 能力 ----
    def _cap_path(self):
        here = _ai_os.path.dirname(_ai_os.path.abspath(__file__))
        return _ai_os.path.join(here, self.capFile)

    def capabilities(self):
        """能力清单（只读一次）：[{name, params, description, kind, function, cli}]。"""
        if self._caps is not None:
            return self._caps
        caps, path = [], self._cap_path()
        if _ai_os.path.isfile(path):
            try:
                with open(path, encoding="utf-8-sig") as f:
                    data = _ai_json.load(f)
                for item in (data.get("capabilities") or []) if isinstance(data, dict) else []:
                    if not isinstance(item, dict) or not str(item.get("name") or "").strip():
                        continue
                    params = [p for p in (item.get("params") or []) if isinstance(p, dict) and p.get("name")]
                    caps.append({
                        "name": str(item["name"]).strip(),
                        "params": params,
                        "description": str(item.get("description") or item.get("title") or ""),
                        "kind": str(item.get("kind") or "local").strip().lower(),
                        "function": str(item.get("function") or ""),
                        "cli": str(item.get("cli") or "agent_cli.py"),
                    })
            except (OSError, ValueError) as e:
                self.log("能力清单读不了：%s" % e)
        self._caps = caps
        return caps

    def _find(self, name):
        """名字对应的能力或 Fun 函数：("cap", 能力) / ("fun", 函数) / None。
        先找名字完全一样的，再不分大小写，最后连下划线也忽略（Fun 里 set_text 和 SetText 是两个函数）。"""
        name = str(name or "").strip()
        if name[:4].lower() == "fun.":
            name = name[4:]
        if not name:
            return None
        entries = [("cap", cap["name"], cap) for cap in self.capabilities()]
        entries += [("fun", fname, fn) for fname, fn in _ai_fun_tools(_fun()).items()]
        for same in (lambda a, b: a == b, lambda a, b: a.lower() == b.lower(),
                     lambda a, b: _ai_norm(a) == _ai_norm(b)):
            for what, entry_name, target in entries:
                if same(entry_name, name):
                    return what, target
        return None

    def call(self, name, args=None):
        """执行一个能力或 Fun 函数，返回 {"ok": True, "result": …} 或 {"ok": False, "error": …}。"""
        args = _ai_args(args)
        found = self._find(name)
        if found is None:
            return {"ok": False, "error": "没有这个能力或函数：%s" % name}
        what, target = found
        if what == "cap" and target["kind"] != "fun":
            return self._run_cli(target, args)
        try:
            fn = target if what == "fun" else self._cap_function(target)
            result = _run_on_main(lambda: _ai_invoke(fn, args))
            return {"ok": True, "result": result}
        except Exception as e:
            return {"ok": False, "error": "%s: %s" % (type(e).__name__, e)}

    def _cap_function(self, cap):
        """kind 为 fun 的能力对应的函数：function 写「模块.函数」，或只写函数名（在 Fun、主程序里找）。"""
        target = cap["function"] or cap["name"]
        if "." in target:
            module_name, attr = target.rsplit(".", 1)
            import importlib
            fn = getattr(importlib.import_module(module_name), attr, None)
        else:
            fn = None
            for module in (_fun(), _ai_sys.modules.get("__main__")):
                fn = getattr(module, target, None) if module is not None else None
                if callable(fn):
                    break
        if not callable(fn):
            raise LookupError("找不到函数 %s" % target)
        return fn

    def _run_cli(self, cap, args):
        """本地能力：python {cli} {名字} {JSON 参数}，在能力清单所在的文件夹里跑，读最后一行 JSON。"""
        folder = _ai_os.path.dirname(self._cap_path())
        cli = _ai_os.path.join(folder, cap["cli"])
        argv = [_ai_sys.executable or "python", cli, cap["name"], _ai_dumps(args)]
        env = dict(_ai_os.environ, PYTHONIOENCODING="utf-8")
        try:
            proc = _ai_subprocess.run(argv, cwd=folder, capture_output=True, timeout=max(self.timeout, 10),
                                      env=env, stdin=_ai_subprocess.DEVNULL)
        except _ai_subprocess.TimeoutExpired:
            return {"ok": False, "error": "TimeoutExpired: 能力 %s 运行超时" % cap["name"]}
        except OSError as e:
            return {"ok": False, "error": "%s: %s" % (type(e).__name__, e)}
        out = proc.stdout.decode("utf-8", "replace").strip().splitlines()
        last = out[-1].strip() if out else ""
        try:
            return _ai_json.loads(last)
        except ValueError:
            err = proc.stderr.decode("utf-8", "replace").strip()
            detail = last or (err.splitlines()[-1] if err else "没有输出")
            return {"ok": False, "error": "能力 %s 没有输出 JSON 结果：%s" % (cap["name"], detail[:300])}

    # ---- 提示词 ----
    def _prompt(self, system=None):
        sys_text = self.system if system is None else str(system)
        lines = [sys_text, ""] if sys_text else []
        caps = self.capabilities()
        if caps:
            lines.append("你可以调用这个应用的下列能力：")
            for cap in caps:
                params = ", ".join("%s:%s" % (p.get("name"), p.get("type") or "str") for p in cap["params"])
                lines.append("- %s(%s)：%s" % (cap["name"], params, cap["description"]))
        else:
            lines.append("当前工程还没有生成能力清单，先用界面上的「生成能力」按钮扫一遍代码。")
        tools = _ai_fun_tools(_fun())
        if tools:
            lines += ["", "你还可以调用下面这些 Fun 函数直接操作程序界面："]
            for name, fn in tools.items():
                lines.append("Fun.%s%s：%s" % (name, _ai_signature(fn), _ai_first_doc(fn)))
            lines += [
                "",
                "要在界面上展示结果时：用 CreateChart 建图表、CreateListView 建表格、CreateLabel 建标签，"
                "再用 UpdateChartData 填图表数据、add_row 一行一行往表格里加、set_text 改文字。"
                "新建控件时不要给位置和大小（x、y、w、h 都不写），程序会自动依次排开；"
                "列表和表格不要用树形控件的函数（add_node、AddTreeItem 这类）。",
            ]
        lines += [
            "",
            "调用格式：需要调用能力或 Fun 函数时，整条回复只写一行 JSON："
            "{\"call\": \"能力名或Fun函数名\", \"args\": {参数}}。"
            "每条回复最多调用一个，不要加代码块、标签或任何其他文字。"
            "不需要调用时，直接用中文回答用户。",
        ]
        return "\n".join(lines).strip()

    # ---- 提问 ----
    def ask(self, text, max_turns=4, system=None, on_step=None):
        """提一个问题，返回最终回答；中间会按需调用能力和 Fun 函数。"""
        with self._state_lock:
            if self.busy:
                raise RuntimeError("上一个问题还没回答完")
            self._asking = True
        try:
            return self._ask(text, max_turns, system, on_step)
        finally:
            self._asking = False

    def run(self, text, system=None):
        """同 ask，用默认轮数。"""
        return self.ask(text, system=system)

    def reset(self):
        """忘掉历史和记忆。"""
        self.messages = []
        self.memory = ""

    def _stepper(self, on_step):
        def step(phase, text):
            if on_step is None or not self.showThinking:
                return
            try:
                on_step(phase, text)
            except Exception:
                pass
        return step

    def _ask(self, text, max_turns, system, on_step):
        text = str(text)
        step = self._stepper(on_step)
        if self.runMode in ("server", "auto"):
            try:
                step("think", "正在连接服务端…")
                answer = self._ask_server(text, system)
            except Exception as e:
                if self.runMode == "server":
                    raise RuntimeError("服务端 AI 不可用：%s（检查后端是否已启动 /api/ai/chat）" % e) from None
                step("retry", "服务端不可用，改在本机回答…")
            else:
                self._remember(text, answer, step)
                return answer
        answer = self._ask_local(text, max_turns, system, step)
        self._remember(text, answer, step)
        return answer

    def _ask_server(self, text, system):
        base = _ai_os.environ.get("KELO_API_BASE") or "http://127.0.0.1:8000"
        body = {"question": text, "sessionId": self.serverId}
        sys_text = self.system if system is None else str(system)
        if sys_text:
            body["system"] = sys_text
        req = _ai_urlrequest.Request(base.rstrip("/") + "/api/ai/chat", method="POST",
                                     data=_ai_json.dumps(body, ensure_ascii=False).encode("utf-8"),
                                     headers={"Content-Type": "application/json"})
        try:
            with _ai_urlrequest.urlopen(req, timeout=max(120, self.timeout)) as resp:
                data = _ai_json.loads(resp.read().decode("utf-8", "replace"))
        except _ai_urlerror.HTTPError as e:
            raise RuntimeError("接口返回 %s" % e.code) from None
        except (_ai_urlerror.URLError, _ai_http.HTTPException, OSError) as e:
            raise RuntimeError(str(getattr(e, "reason", None) or e)) from None
        except ValueError:
            raise RuntimeError("返回的不是 JSON") from None
        if not isinstance(data, dict) or data.get("ok") is not True:
            raise RuntimeError(str(data.get("error") if isinstance(data, dict) else data) or "返回 ok 不是 true")
        return "" if data.get("reply") is None else str(data["reply"])

    def _ask_local(self, text, max_turns, system, step):
        messages = [{"role": "system", "content": self._prompt(system)}]
        if self.memory:
            messages.append({"role": "system", "content": "之前对话的摘要：" + self.memory})
        messages += self.messages
        messages.append({"role": "user", "content": text})
        step("think", "正在连接模型…")
        limit, rounds, extra_given = max(1, int(max_turns)), 0, False
        while rounds < limit:
            rounds += 1
            step("think", "第 %d 轮思考中…" % rounds)
            reply = _ai_content(self._post("/chat/completions", {"model": self.model, "messages": messages}))
            if not reply or not reply.strip():
                raise RuntimeError(_AI_EMPTY_REPLY)
            calls = _ai_extract_calls(reply)
            if not calls:
                if not _ai_looks_like_call(reply):
                    return reply.strip()
                # 看着像调用却解析不出来：让它直接用话回答，再给一轮
                step("retry", "模型没按格式调用，让它直接回答…")
                messages.append({"role": "assistant", "content": reply})
                messages.append({"role": "user", "content": _AI_NUDGE})
                if not extra_given:
                    extra_given = True
                    limit = max(limit, rounds + 1)
                continue
            done = []
            for name, args in calls[:_AI_MAX_CALLS]:
                step("call", "%s(%s)" % (name, _ai_dumps(args)[:100]))
                result = self.call(name, args)
                step("result", _ai_dumps(result)[:170])
                done.append({"call": name, "args": args, "result": result})
            messages.append({"role": "assistant", "content": "\n".join(
                _ai_dumps({"call": d["call"], "args": d["args"]}) for d in done)})
            messages.append({"role": "user", "content": _AI_RESULTS % _ai_dumps(done)})
            if limit < _AI_MAX_ROUNDS:
                limit += 1
        return _AI_GIVE_UP

    # ---- 记忆 ----
    def _remember(self, question, answer, step):
        self.messages += [{"role": "user", "content": question}, {"role": "assistant", "content": answer}]
        keep = 2 * self.memoryTurns
        if len(self.messages) <= keep:
            _run_on_main(self.log, answer)
            return
        old, self.messages = self.messages[:-keep], self.messages[-keep:]
        step("compact", "正在整理之前的对话…")
        summary = self._summarise(old)
        self.memory = ((self.memory + "\n" + summary) if self.memory else summary)[-_AI_MEMORY_CHARS:]
        _run_on_main(self.log, answer)

    def _summarise(self, old):
        try:
            lines = ["%s：%s" % ("用户" if m["role"] == "user" else "助手", m["content"][:240]) for m in old]
            data = self._post("/chat/completions", {"model": self.model, "messages": [
                {"role": "system", "content": _AI_SUMMARY_ASK},
                {"role": "user", "content": "\n".join(lines)},
            ]})
            summary = (_ai_content(data) or "").strip()
            if summary:
                return summary[:1600]
        except Exception:
            pass
        said = [m["content"][:200] for m in old if m["role"] == "user"]
        return "用户之前说过：" + "；".join(said)

    # ---- 后台提问 ----
    def ask_async(self, text, callback=None, system=None, on_step=None):
        """在后台线程里 ask；回答好后在主线程调用 callback(ok, reply)。上一个还没答完时返回 False。"""
        with self._state_lock:
            if self.busy:
                return False
            self._pending = True
        if _ai_threading.current_thread() is _ai_threading.main_thread():
            _start_pump()
        step = None
        if on_step is not None:
            def step(phase, msg):
                _run_on_main(on_step, phase, msg)
        root = self._tk_root()
        box, lock = {}, _ai_threading.Lock()

        def deliver(outcome):
            # 只收尾一次：正常由主线程轮询收尾，没有主窗口时由后台线程自己收尾
            with lock:
                if box.get("delivered"):
                    return
                box["delivered"] = True
            self._finish(outcome, callback)

        def work():
            try:
                outcome = (True, self._ask(text, 4, system, step))
            except Exception as e:
                outcome = (False, str(e))
            with lock:
                box["done"] = outcome
                orphan = box.get("orphan")
            if root is None or orphan:
                deliver(outcome)

        def schedule():
            try:
                root.after(60, poll)
            except Exception:
                # 主窗口已经没了：答完由后台线程自己收尾
                with lock:
                    box["orphan"] = True
                    outcome = box.get("done")
                if outcome is not None:
                    deliver(outcome)

        def poll():
            with lock:
                outcome = box.get("done")
            if outcome is not None:
                deliver(outcome)
            else:
                schedule()

        _ai_threading.Thread(target=work, name="kelo-ai-work", daemon=True).start()
        if root is not None:
            schedule()
        return True

    def _finish(self, outcome, callback):
        self._pending = False
        if callback is not None:
            callback(*outcome)

    @staticmethod
    def _tk_root():
        fun = _fun()
        root = getattr(fun, "root", None) if fun is not None else None
        if root is None:
            try:
                import tkinter
                root = getattr(tkinter, "_default_root", None)
            except Exception:
                root = None
        return root


AiAgent = AiWork

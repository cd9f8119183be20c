# -*- coding: utf-8 -*-
# Kelo 调试器（运行时自动生成，可随时删除）
#
# 在断点处停下，把位置和局部变量写成一行 "@@KELODBG@@{json}" 打到标准输出，
# 再从标准输入一行一行读命令：c 继续、s 单步进入、n 单步跳过、r 跳出、q 结束程序。
#
# Speed: the interpreter runs every instruction through its tracing path as soon as a trace
# function is set, whatever that function answers. So the tracer switches itself on only when
# code that can stop runs: at start when the entry script has breakpoints, else when a project
# module whose file has breakpoints is imported. From then on, "call" events of files without
# breakpoints get no local tracer unless the user is stepping.
import importlib.machinery
import json
import os
import sys

MARKER = "@@KELODBG@@"
MAX_VARS = 60
MAX_REPR = 200
CUT_REPR = 197
_COMPREHENSIONS = ("<listcomp>", "<dictcomp>", "<setcomp>", "<genexpr>")

_project = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_breakpoints = {}  # key (relative path, "/", lower case) -> set of line numbers
_files = {}  # co_filename -> (relative path with its real case, key) or None when not traced
_mode = "off"  # off (not tracing), run, step, next, ret
_stop_depth = 0
_engaged = False


def _key(rel):
    return rel.replace("\\", "/").lower()


def load_breakpoints(table):
    """Takes {file: [lines]} as the editor stores it; anything malformed is left out."""
    _breakpoints.clear()
    if not isinstance(table, dict):
        return
    for name, lines in table.items():
        if not isinstance(name, str) or not isinstance(lines, list):
            continue
        wanted = set(n for n in lines if isinstance(n, int) and not isinstance(n, bool))
        if wanted:
            _breakpoints.setdefault(_key(name), set()).update(wanted)


def _file_of(filename):
    """(relative path, key) of a traced file, None for files outside the project, in .kelo or
    not Python. Cached per file name."""
    try:
        return _files[filename]
    except KeyError:
        pass
    entry = None
    try:
        rel = os.path.relpath(os.path.abspath(filename), _project).replace("\\", "/")
        if (filename.endswith(".py") and not rel.startswith("..") and not os.path.isabs(rel)
                and ".kelo" not in rel.lower()):
            entry = (rel, _key(rel))
    except (ValueError, TypeError):
        entry = None
    _files[filename] = entry
    return entry


def _lines_of(filename):
    entry = _file_of(filename)
    return _breakpoints.get(entry[1]) if entry else None


def _depth(frame):
    d = 0
    while frame is not None:
        d += 1
        frame = frame.f_back
    return d


def _skipped(frame):
    """Runtime keyword-alias wrappers and the comprehensions inside them are never stepped in."""
    name = frame.f_code.co_name
    if name.startswith("_kelo_"):
        return True
    if name in _COMPREHENSIONS and frame.f_back is not None:
        return frame.f_back.f_code.co_name.startswith("_kelo_")
    return False


def _global(frame, event, arg):
    if _mode == "run":
        return _local if _lines_of(frame.f_code.co_filename) else None
    if _mode == "off" or _file_of(frame.f_code.co_filename) is None:
        return None
    return _local


def _local(frame, event, arg):
    if event != "line":
        return _local
    mode = _mode
    if mode == "run":
        lines = _lines_of(frame.f_code.co_filename)
        if lines and frame.f_lineno in lines:
            _stop(frame)
    elif mode == "off":
        return None
    elif not _skipped(frame):
        if mode == "step":
            _stop(frame)
        elif mode == "next":
            if _depth(frame) <= _stop_depth:
                _stop(frame)
        elif mode == "ret":
            if _depth(frame) < _stop_depth:
                _stop(frame)
    return None if _mode == "off" else _local


def _show(value):
    try:
        text = repr(value)
    except Exception:
        return "<无法显示>"
    if not isinstance(text, str):
        return "<无法显示>"
    return text[:CUT_REPR] + "..." if len(text) > MAX_REPR else text


def variables(frame):
    """The first 60 locals in their order; names starting with "__" count but are not shown."""
    out = {}
    for i, (name, value) in enumerate(list(frame.f_locals.items())):
        if i >= MAX_VARS:
            break
        if not name.startswith("__"):
            out[name] = _show(value)
    return out


def _record(frame):
    entry = _file_of(frame.f_code.co_filename)
    return {"t": "stop", "file": entry[0] if entry else None, "line": frame.f_lineno,
            "func": frame.f_code.co_name, "vars": variables(frame)}


def _emit(record):
    out = sys.__stdout__ or sys.stdout
    try:
        sys.stdout.flush()
    except Exception:
        pass
    out.write(MARKER + json.dumps(record, ensure_ascii=False) + "\n")
    out.flush()


def _stop(frame):
    global _mode, _stop_depth
    _mode = "run"
    _stop_depth = _depth(frame)
    # Frames already on the stack (the caller of a handler, main.py) need their own line events
    # for "next" and "return" to stop in them after this frame ends.
    outer = frame
    while outer is not None:
        if outer.f_trace is None and _file_of(outer.f_code.co_filename) is not None:
            outer.f_trace = _local
        outer = outer.f_back
    _emit(_record(frame))
    _wait()


def _wait():
    global _mode
    source = sys.__stdin__ or sys.stdin
    while True:
        try:
            line = source.readline()
        except Exception:
            line = ""
        if not line:
            stop()  # end of input: the program runs on untraced
            return
        command = line.strip().lower()
        if command in ("", "c", "continue"):
            _mode = "run"
            return
        if command in ("s", "step"):
            _mode = "step"
            return
        if command in ("n", "next"):
            _mode = "next"
            return
        if command in ("r", "return"):
            _mode = "ret"
            return
        if command in ("q", "quit"):
            sys.settrace(None)
            for stream in (sys.stdout, sys.stderr):
                try:
                    stream.flush()
                except Exception:
                    pass
            os._exit(0)


def _engage():
    global _engaged
    if not _engaged and _mode != "off":
        _engaged = True
        sys.settrace(_global)


class _Watch:
    """Switches tracing on when a project module whose file has breakpoints is imported. It
    finds nothing itself; the import system's own finders load the module."""

    @staticmethod
    def find_spec(name, path=None, target=None):
        if _engaged or _mode == "off":
            return None
        spec = importlib.machinery.PathFinder.find_spec(name, path)
        origin = getattr(spec, "origin", None) if spec is not None else None
        if origin and _lines_of(origin):
            _engage()
        return None

    @staticmethod
    def invalidate_caches():
        pass


def start(table, entry=None):
    """Starts tracing the main thread with the breakpoint table; `entry` is the script about to
    run as __main__."""
    global _mode
    load_breakpoints(table)
    _mode = "run"
    if not any(isinstance(f, _Watch) or f is _Watch for f in sys.meta_path):
        sys.meta_path.insert(0, _Watch)
    if entry is not None and _lines_of(entry):
        _engage()


def stop():
    """Tracing off; the program keeps running at full speed."""
    global _mode, _engaged
    _mode = "off"
    _engaged = False
    sys.settrace(None)
    frame = sys._getframe()
    while frame is not None:
        frame.f_trace = None
        frame = frame.f_back
    if _Watch in sys.meta_path:
        sys.meta_path.remove(_Watch)

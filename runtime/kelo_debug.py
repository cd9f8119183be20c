# -*- coding: utf-8 -*-
# Kelo 调试器（运行时自动生成，可随时删除）
#
# 在断点处停下，把位置和局部变量写成一行 "@@KELODBG@@{json}" 打到标准输出，
# 再从标准输入一行一行读命令：c 继续、s 单步进入、n 单步跳过、r 跳出、q 结束程序。
#
# Speed: as soon as a trace function is set, the interpreter runs every instruction of every
# frame through its slow tracing path, whatever that function answers. So nothing is traced
# while the program runs on: each file with breakpoints is compiled with a call to
# `__kelo_bp__()` in front of every statement that starts on a breakpoint line (in front of each
# pass of a loop whose header holds one), and that call stops the program. The trace function
# is set only while the user steps, and taken off again at the first event after "continue".
import ast
import importlib.machinery
import json
import os
import sys

MARKER = "@@KELODBG@@"
MAX_VARS = 60
MAX_REPR = 200
CUT_REPR = 197
HOOK = "__kelo_bp__"
_COMPREHENSIONS = ("<listcomp>", "<dictcomp>", "<setcomp>", "<genexpr>")

_project = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_breakpoints = {}  # key (relative path, "/", lower case) -> set of line numbers
_files = {}  # co_filename -> (relative path with its real case, key) or None when not traced
_mode = "off"  # off (debugger gone), run, step, next, ret
_stop_depth = 0
_engaged = False  # the trace function is set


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


# ---------------------------------------------------------------------------------------------
# Compiling files with breakpoints

def _hook_call(line, node):
    call = ast.Call(func=ast.Name(id=HOOK, ctx=ast.Load()), args=[], keywords=[])
    for part in (call, call.func):
        part.lineno = part.end_lineno = line
        part.col_offset = part.end_col_offset = node.col_offset
    return call


def _hook_statement(line, node):
    stmt = ast.Expr(value=_hook_call(line, node))
    stmt.lineno = stmt.end_lineno = line
    stmt.col_offset = stmt.end_col_offset = node.col_offset
    stmt.kelo_hook = True
    return stmt


def _is_docstring(stmts, i):
    node = stmts[i]
    return (i == 0 and isinstance(node, ast.Expr) and isinstance(node.value, ast.Constant)
            and isinstance(node.value.value, str))


def instrument(tree, lines):
    """Puts the stop call in front of each statement of `tree` that starts on one of `lines`.
    Line numbers stay as they are, so tracebacks and stepping show the user's own lines."""
    if not lines:
        return tree
    nodes = list(ast.walk(tree))
    for node in nodes:
        if isinstance(node, (ast.For, ast.AsyncFor)) and node.lineno in lines:
            # Once per pass, after the loop variable is set.
            node.body.insert(0, _hook_statement(node.lineno, node))
        elif isinstance(node, ast.While) and node.lineno in lines:
            # Each time the condition is tested; `None or test` is the test's own value.
            node.test = ast.BoolOp(op=ast.Or(), values=[_hook_call(node.lineno, node), node.test])
            ast.copy_location(node.test, node.test.values[1])
    for node in nodes:
        for field, value in ast.iter_fields(node):
            if not (isinstance(value, list) and value and isinstance(value[0], ast.stmt)):
                continue
            out = []
            for i, stmt in enumerate(value):
                if getattr(stmt, "kelo_hook", False):
                    out.append(stmt)
                    continue
                # A breakpoint on a decorator stops where the decorated definition runs.
                line = next((d.lineno for d in getattr(stmt, "decorator_list", ())
                             if d.lineno in lines), stmt.lineno)
                if (line in lines and not isinstance(stmt, (ast.For, ast.AsyncFor, ast.While))
                        and not (isinstance(node, ast.Module) and isinstance(stmt, ast.ImportFrom)
                                 and stmt.module == "__future__")
                        and not _is_docstring(value, i)
                        and not (out and out[-1].lineno == line)):
                    out.append(_hook_statement(line, stmt))
                out.append(stmt)
            setattr(node, field, out)
    return tree


def compile_file(path, source=None):
    """The code of a project file: with its stop calls when the file has breakpoints."""
    if source is None:
        with open(path, "rb") as f:
            source = f.read()
    lines = _lines_of(path)
    if not lines or _mode == "off":
        return compile(source, path, "exec", dont_inherit=True)
    tree = ast.parse(source, path)
    return compile(instrument(tree, lines), path, "exec", dont_inherit=True)


def prepare(namespace):
    """Makes the stop call reachable from code run in `namespace`."""
    namespace[HOOK] = _hit


class _Loader(importlib.machinery.SourceFileLoader):
    """Loads a project module that has breakpoints. Its compiled form is never cached: a plain run
    must not pick up the stop calls."""

    def get_code(self, fullname):
        path = self.get_filename(fullname)
        return compile_file(path, self.get_data(path))

    def exec_module(self, module):
        prepare(module.__dict__)
        super().exec_module(module)


class _Finder:
    """Hands project modules with breakpoints to `_Loader`; every other module is left to the
    import system's own finders."""

    @staticmethod
    def find_spec(name, path=None, target=None):
        if _mode == "off" or not _breakpoints:
            return None
        spec = importlib.machinery.PathFinder.find_spec(name, path)
        origin = getattr(spec, "origin", None) if spec is not None else None
        if not origin or not origin.endswith(".py") or not _lines_of(origin):
            return None
        spec.loader = _Loader(name, origin)
        return spec

    @staticmethod
    def invalidate_caches():
        pass


# ---------------------------------------------------------------------------------------------
# Stopping and stepping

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


def _hit():
    """Called in front of a statement on a breakpoint line."""
    if _mode != "run" or _engaged:
        # Stepping (the trace function stops where it should) or just continued from a stop on
        # this very line.
        return
    frame = sys._getframe(1)
    _stop(frame)
    if _mode not in ("run", "off"):
        _engage()


_HIT_CODE = _hit.__code__


def _engage():
    global _engaged
    _engaged = True
    frame = sys._getframe(1)
    # Frames already on the stack (the stopped one, its callers) need their own line events for
    # "next" and "return" to stop in them.
    while frame is not None:
        if frame.f_trace is None and _file_of(frame.f_code.co_filename) is not None:
            frame.f_trace = _local
        frame = frame.f_back
    sys.settrace(_global)


def _disengage():
    global _engaged
    _engaged = False
    sys.settrace(None)
    frame = sys._getframe(1)
    while frame is not None:
        frame.f_trace = None
        frame = frame.f_back


def _global(frame, event, arg):
    if _mode == "run":
        # Continued: the stop calls catch the breakpoints from here on, at full speed.
        if frame.f_code is not _HIT_CODE:
            _disengage()
        return None
    if _mode == "off" or _file_of(frame.f_code.co_filename) is None:
        return None
    return _local


def _local(frame, event, arg):
    mode = _mode
    if mode == "off":
        return None
    if mode == "run":
        lines = _lines_of(frame.f_code.co_filename)
        if event == "line" and lines and frame.f_lineno in lines:
            _stop(frame)
            return _local
        _disengage()
        return None
    if event != "line":
        return _local
    if not _skipped(frame):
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


def start(table):
    """Loads the breakpoint table; project modules with breakpoints imported from now on get
    their stop calls. Run the entry script with `compile_file` and `prepare`."""
    global _mode
    load_breakpoints(table)
    _mode = "run"
    if _Finder not in sys.meta_path:
        sys.meta_path.insert(0, _Finder)


def stop():
    """The debugger off; the program keeps running at full speed and stop calls do nothing."""
    global _mode
    _mode = "off"
    if _engaged:
        _disengage()
    if _Finder in sys.meta_path:
        sys.meta_path.remove(_Finder)

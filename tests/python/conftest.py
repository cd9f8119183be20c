# Fixtures for the runtime library tests: a fresh copy of Fun per test (its registry is module
# state), a main window per test, and a throw-away project folder holding Fun.py.
import os
import shutil
import sys
import tkinter as tk
import types

import pytest

RUNTIME = os.path.join(os.path.dirname(__file__), "..", "..", "runtime", "Fun.py")
RUNTIME_MORE = os.path.join(os.path.dirname(RUNTIME), "kelo_fun_more.py")   # loaded by Fun on first use


_compiled = {}

KEL_HEADER = os.path.join(os.path.dirname(__file__), "..", "..", "core", "include", "kelo", "codegen",
                          "kel_container.hpp")


def kel_key():
    """The resource key as the tool defines it (the generator writes it into Fun.py the same way)."""
    import re
    with open(KEL_HEADER, encoding="utf-8") as f:
        return re.search(r'kKelKey = "([^"]{16})"', f.read()).group(1).encode("ascii")


def load_fun(path=RUNTIME):
    """A fresh Fun module from path (compiled once per run; its state is new every time)."""
    path = os.path.abspath(path)
    with open(path, encoding="utf-8") as f:
        source = f.read()
    source = source.replace('_KEL_KEY = b"@KELO_RESOURCE_KEY@"', '_KEL_KEY = %r' % kel_key())
    if source not in _compiled:
        _compiled[source] = compile(source, path, "exec")
    module = types.ModuleType("Fun")
    module.__file__ = path
    sys.modules["Fun"] = module
    exec(_compiled[source], module.__dict__)
    return module


@pytest.fixture(scope="session")
def tk_app():
    # One Tcl interpreter for the whole run: several Tk() instances in one process leave ttk
    # theme callbacks firing into destroyed interpreters.
    app = tk.Tk()
    app.withdraw()
    yield app
    app.destroy()


@pytest.fixture
def root(tk_app):
    """The program's main window for one test (Fun.root), 400 x 300."""
    win = tk.Toplevel(tk_app)
    win.geometry("400x300+0+0")
    win.update()
    yield win
    # Python callbacks still pending would fire after their widgets are gone
    for job in tk_app.tk.splitlist(tk_app.tk.call("after", "info")):
        try:
            script = str(tk_app.tk.splitlist(tk_app.tk.call("after", "info", job))[0])
            if "ttk::" not in script:
                tk_app.tk.call("after", "cancel", job)
        except tk.TclError:
            pass
    try:
        win.destroy()
    except tk.TclError:
        pass


@pytest.fixture
def fun(root):
    module = load_fun()
    module.root = root
    yield module
    sys.modules.pop("Fun", None)


@pytest.fixture
def form(fun, root):
    """A built form "Form1": a full-size frame registered the way generated code does it."""
    prev = fun.set_form("Form1")
    frame = tk.Frame(root, bg="#ffffff")
    frame.place(x=0, y=0, relwidth=1, relheight=1)
    fun.register("Form1", frame)
    fun.set_form(prev)
    return frame


@pytest.fixture
def project(tmp_path, monkeypatch):
    """A project folder with its own Fun.py (and kelo_fun_more.py), used as the working folder;
    returns (folder, Fun)."""
    shutil.copy(RUNTIME, tmp_path / "Fun.py")
    shutil.copy(RUNTIME_MORE, tmp_path / "kelo_fun_more.py")
    monkeypatch.chdir(tmp_path)
    module = load_fun(str(tmp_path / "Fun.py"))
    yield tmp_path, module
    sys.modules.pop("Fun", None)


def add(fun, form_frame, name, widget, form_name="Form1", **place):
    """Places and registers a widget under a form, as a generated build function does."""
    prev = fun.set_form(form_name)
    widget.place(**(place or {"x": 0, "y": 0}))
    fun.register(name, widget)
    fun.set_form(prev)
    return widget

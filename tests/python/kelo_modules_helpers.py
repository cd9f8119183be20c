# Shared pieces of the function component tests: a fresh kelo_modules per test (its main-thread
# queue is module state), bound to the test's Fun, and a way to run the real Tk main loop until a
# condition holds (calls from worker threads into Tk only go through while the main loop runs).
import os
import socket
import sys
import time
import types

import pytest

MODULES = os.path.join(os.path.dirname(__file__), "..", "..", "runtime", "kelo_modules.py")

_compiled = {}


def load_modules(fun=None, path=MODULES):
    path = os.path.abspath(path)
    with open(path, encoding="utf-8") as f:
        source = f.read()
    if source not in _compiled:
        _compiled[source] = compile(source, path, "exec")
    module = types.ModuleType("kelo_modules")
    module.__file__ = path
    sys.modules["kelo_modules"] = module
    exec(_compiled[source], module.__dict__)
    if fun is not None:
        module._bind(fun)
    return module


@pytest.fixture
def km(fun):
    module = load_modules(fun)
    yield module
    module._pump_running = False
    sys.modules.pop("kelo_modules", None)


def run_loop(root, cond, timeout=5.0):
    """Runs the Tk main loop until cond() is true or the time is up; returns cond()."""
    deadline = time.monotonic() + timeout

    def check():
        if cond() or time.monotonic() > deadline:
            root.quit()
        else:
            root.after(10, check)
    root.after(10, check)
    root.mainloop()
    return cond()


def wait_for(cond, timeout=5.0):
    deadline = time.monotonic() + timeout
    while not cond() and time.monotonic() < deadline:
        time.sleep(0.01)
    return cond()


def free_port(kind=socket.SOCK_STREAM):
    s = socket.socket(socket.AF_INET, kind)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def block_imports(monkeypatch, *names):
    """Makes `import name` fail as if the library were not installed."""
    for name in names:
        monkeypatch.setitem(sys.modules, name, None)


def register(fun, name, comp, form_name="Form1"):
    """Registers a component under a form, as a generated build function does."""
    prev = fun.set_form(form_name)
    fun.register(name, comp)
    fun.set_form(prev)
    return comp

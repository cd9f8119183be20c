# The shared base of the function components: dependency messages, the component log and its bound
# widget, event delivery on the Tk loop, the main-thread queue, and that every component can be
# created the way a generated form creates it without any optional library installed.
import threading
import time
import tkinter as tk

import pytest

from conftest import add
from kelo_modules_helpers import km, run_loop  # noqa: F401

def test_need_imports_or_names_the_pip_package(km):
    assert km._need("json").dumps([1]) == "[1]"
    with pytest.raises(RuntimeError) as e:
        km._need("kelo_no_such_lib")
    assert str(e.value) == "缺少依赖库 kelo_no_such_lib，请先执行：pip install kelo_no_such_lib"
    with pytest.raises(RuntimeError) as e:
        km._need("kelo_no_such_lib.client", "kelo-no-such")
    assert str(e.value) == "缺少依赖库 kelo_no_such_lib.client，请先执行：pip install kelo-no-such"


def test_log_keeps_last_500_and_mirrors_to_the_bound_text(km, fun, form, root):
    text = add(fun, form, "Text1", tk.Text(form))
    text.configure(state="disabled")
    comp = km._Comp(element="Text1")
    for i in range(520):
        comp.log("line %d" % i)
    assert comp.history(3) == ["line 517", "line 518", "line 519"]
    assert len(comp.history(1000)) == 500 and comp.history(1000)[0] == "line 20"
    assert comp.history(0) == []
    # the widget got every line, one per row, and a read-only text stays read-only
    assert text.get("1.0", "end-1c").splitlines()[-1] == "line 519"
    assert str(text.cget("state")) == "disabled"
    comp.clear()
    assert comp.history() == [] and text.get("1.0", "end-1c") == ""


def test_log_goes_to_a_list_box_one_item_per_text_and_msglistbox_wins(km, fun, form):
    lb = add(fun, form, "ListBox1", tk.Listbox(form))
    comp = km._Comp(element="ListBox1")
    comp.log("a")
    comp.log("b")
    assert lb.get(0, "end") == ("a", "b")
    msg = add(fun, form, "MsgListBox", tk.Listbox(form))
    comp.log("c")
    assert msg.get(0, "end") == ("c",) and lb.size() == 2
    comp.clear()
    assert msg.size() == 0


def test_describe_and_unknown_keywords_are_kept(km):
    comp = km._Comp(server="smtp.example.org", aifill="x", gencap="")
    assert comp.describe() == km._Comp.kind and comp.describe()
    assert comp.extra == {"server": "smtp.example.org", "aifill": "x", "gencap": ""}


def test_emit_runs_the_handler_later_on_the_tk_loop(km, root):
    seen = []
    comp = km._Comp()
    comp.emit(lambda a, b: seen.append((a, b, threading.current_thread() is threading.main_thread())), 1, 2)
    assert seen == []                      # not called inside emit
    root.update()
    assert seen == [(1, 2, True)]


def test_emit_from_a_worker_thread_arrives_on_the_main_thread(km, root):
    seen = []
    comp = km._Comp()
    threading.Thread(target=lambda: comp.emit(lambda: seen.append(threading.current_thread().name)),
                     name="worker").start()
    assert run_loop(root, lambda: seen)
    assert seen == [threading.main_thread().name]


def test_emit_without_a_main_window_calls_directly_and_logs_failures(km, fun, monkeypatch):
    fun.root = None
    monkeypatch.setattr(tk, "_default_root", None)     # a console program: no Tk at all
    comp = km._Comp()
    seen = []
    comp.emit(seen.append, "x")
    assert seen == ["x"]
    comp.emit(lambda: 1 / 0)
    assert comp.history() == ["回调执行失败: division by zero"]


def test_emit_from_a_worker_does_not_wait_for_a_busy_main_thread(km, root):
    # a receiving thread must keep receiving while the main thread is busy in a handler
    comp = km._Comp()                      # built on the main thread: the queue pump is running
    seen, took = [], []

    def worker():
        started = time.monotonic()
        comp.emit(lambda: seen.append(threading.current_thread() is threading.main_thread()))
        took.append(time.monotonic() - started)
    t = threading.Thread(target=worker)
    t.start()
    t.join(5)                              # the main thread does not run its loop meanwhile
    assert took and took[0] < 0.5 and seen == []
    assert run_loop(root, lambda: seen)
    assert seen == [True]


def test_emit_falls_back_to_a_direct_call_when_the_loop_cannot_take_it(km, root):
    # no queue pump (the component was made on a worker) and the main thread is not in its
    # main loop: Tk refuses the after() call from the worker, so the handler is called there
    seen = []

    def worker():
        comp = km._Comp()
        comp.emit(lambda: seen.append(threading.current_thread().name))
    t = threading.Thread(target=worker, name="worker")
    t.start()
    t.join(10)
    assert seen == ["worker"]


def _in_worker(fn):
    out = {}

    def body():
        try:
            out["value"] = fn()
        except BaseException as e:
            out["error"] = e
    t = threading.Thread(target=body)
    t.start()
    return t, out


def test_run_on_main_runs_queued_work_on_the_tk_thread(km, root):
    assert km._start_pump() is True and km._start_pump() is True
    t, out = _in_worker(lambda: km._run_on_main(
        lambda a, b=0: (a + b, threading.current_thread() is threading.main_thread()), 2, b=3))
    assert run_loop(root, lambda: not t.is_alive())
    assert out == {"value": (5, True)}

    def boom():
        raise ValueError("坏了")
    t, out = _in_worker(lambda: km._run_on_main(boom))
    assert run_loop(root, lambda: not t.is_alive())
    assert isinstance(out["error"], ValueError) and str(out["error"]) == "坏了"


def test_run_on_main_times_out_and_drops_the_job(km, root):
    km._start_pump()
    ran = []
    t, out = _in_worker(lambda: km._run_on_main(ran.append, 1, timeout=0.2))
    t.join(5)                              # the main thread is not pumping meanwhile
    assert isinstance(out.get("error"), RuntimeError) and str(out["error"]) == "等主线程执行超时"
    run_loop(root, lambda: False, timeout=0.2)
    assert ran == []                       # the abandoned call does not run later


def test_run_on_main_calls_directly_without_a_pump(km):
    t, out = _in_worker(lambda: km._run_on_main(lambda: threading.current_thread() is threading.main_thread()))
    t.join(5)
    assert out == {"value": False}         # ran on the worker itself, no waiting
    assert km._run_on_main(lambda x: x * 2, 21) == 42


def test_pump_stops_with_its_window(km, fun, root):
    win = tk.Toplevel(root)
    fun.root = win
    km._start_pump()
    win.destroy()
    t, out = _in_worker(lambda: km._run_on_main(lambda: "direct"))
    t.join(5)
    assert out == {"value": "direct"}

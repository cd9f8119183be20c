# Built-in components (timer, clipboard, charts) and the optional component module hook.
import sys
import time
import tkinter as tk
import types

import pytest

from conftest import load_fun


def pump(root, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        root.update()
        time.sleep(0.002)


def test_timer_minimum_interval_and_failing_callback(fun, form, root, capsys):
    ticks = []

    def tick():
        ticks.append(time.monotonic())
        if len(ticks) == 2:
            raise ValueError("boom")

    timer = fun.Timer(form, 5, tick)
    assert timer.interval == 10 and not timer.running
    timer.start()
    assert timer.running
    pump(root, 0.3)
    timer.stop()
    count = len(ticks)
    assert count >= 5                                   # an exception does not stop the timer
    assert "ValueError: boom" in capsys.readouterr().err
    assert min(b - a for a, b in zip(ticks, ticks[1:])) >= 0.009
    pump(root, 0.05)
    assert len(ticks) == count and not timer.running


def test_timer_restart_and_owner_closed(fun, root):
    ticks = []
    owner = tk.Frame(root)
    timer = fun.Timer(owner, 10, lambda: ticks.append(1))
    fun.register("Timer1", timer)
    fun.start_timer("Timer1", 20)
    timer.start()                                       # a second start keeps one chain
    assert timer.interval == 20
    pump(root, 0.1)
    assert 2 <= len(ticks) <= 6
    owner.destroy()                                     # its form went away: the timer ends
    pump(root, 0.06)
    assert not timer.running
    fun.stop_timer("Timer1")


def test_clipboard(fun, root):
    clip = fun.Clipboard(root)
    assert clip.copy("剪贴板 ✓") is True
    assert clip.paste() == "剪贴板 ✓"


@pytest.mark.parametrize("data, series", [
    ([["一月", "二月"], [3, 5]], [(["一月", "二月"], [3, 5])]),            # labels + values: one series
    (([1, 2, 3], [4, 5, 6]), [([1, 2, 3], [4, 5, 6])]),
    ([3, 2, 6], [([0, 1, 2], [3, 2, 6])]),                                    # plain values
    ([[1, 2], [3, 4, 5]], [([0, 1], [1, 2]), ([0, 1, 2], [3, 4, 5])]),       # unequal: two series
    ([([1, 2], [3, 4]), [7, 8]], [([1, 2], [3, 4]), ([0, 1], [7, 8])]),
    (None, None),                                                             # ignored
])
def test_chart_data_shapes(fun, data, series):
    assert fun._chart_series(data) == series


def test_chart_widget_and_updates(fun, form, root, monkeypatch):
    monkeypatch.setitem(sys.modules, "matplotlib", None)    # the placeholder keeps the form working
    chart = fun.create_chart(form, "Bar", "标题")
    chart.place(x=10, y=10, width=200, height=100)
    fun.register("Chart1", chart)
    root.update()
    assert chart.winfo_ismapped() and fun.GetElementXYWH("Form1", "Chart1") == (10, 10, 200, 100)
    assert fun.UpdateChartData("Chart1", data=[1, 2]) is True and chart.series == [([0, 1], [1, 2])]
    assert fun.UpdateChart("Chart1", title="新") is True and chart.title == "新"
    assert fun.ClearChart("Chart1") is True and chart.series == []
    fun.register("Label1", tk.Label(form))
    assert fun.UpdateChartData("Label1", [1]) is False
    fun.show("Chart1", False)
    root.update()
    assert not chart.winfo_ismapped()


def test_component_module_is_bound_and_imported(tmp_path, monkeypatch):
    fake = types.ModuleType("kelo_modules")
    fake.bound = []
    fake._bind = fake.bound.append
    fake.Serial = type("Serial", (), {})
    fake.AiWork = type("AiWork", (), {})
    monkeypatch.setitem(sys.modules, "kelo_modules", fake)
    fun = load_fun()
    assert fake.bound == [fun] and fun.Serial is fake.Serial and fun.AiWork is fake.AiWork
    broken = types.ModuleType("kelo_modules")          # no _bind: ignored, Fun still loads
    monkeypatch.setitem(sys.modules, "kelo_modules", broken)
    assert not hasattr(load_fun(), "Serial")

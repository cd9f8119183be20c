# Chinese keyword arguments: every public function is wrapped, keeps its signature, and a call
# with Chinese names behaves like the same call with positional arguments.
import inspect
import tkinter as tk
from tkinter import ttk

import pytest

from conftest import add


def public_functions(fun):
    fun._load_more()        # the functions Fun loads on first use are wrapped the same way
    return [(n, f) for n, f in vars(fun).items()
            if not n.startswith("_") and inspect.isfunction(f) and f.__module__ == fun.__name__]


def test_every_public_function_is_wrapped_with_its_signature(fun):
    functions = public_functions(fun)
    assert len(functions) > 250
    for name, f in functions:
        assert f.__code__.co_name.startswith("_kelo_"), name       # the debugger steps through these
        assert f.__name__ == name and f.__doc__ == f.__wrapped__.__doc__
        assert inspect.signature(f) == inspect.signature(f.__wrapped__), name


def test_set_text_with_chinese_names_matches_positional(fun, form):
    a = add(fun, form, "Label1", tk.Label(form))
    fun.SetText(界面名称="Form1", 控件名称="Label1", 字符串文本="你好")
    assert a.cget("text") == "你好"
    fun.SetText("Form1", "Label1", "再见")
    assert fun.GetText(界面名称="Form1", 控件名称="Label1") == "再见"


def test_unknown_keyword_fills_the_first_open_parameter(fun, form):
    add(fun, form, "Entry1", ttk.Entry(form)).insert(0, "abc")
    assert fun.get_value(控件名称="Entry1") == "abc"                # elementName → name
    tree = add(fun, form, "T", ttk.Treeview(form, columns=("a", "b"), show="headings"))
    tree.insert("", "end", values=("x", "y"))
    # 列号 (col) is not a parameter: it takes the first open one after 行号 has been placed
    assert fun.get_cell_text(控件名称="T", 列号=1, 行号=0) == "y"
    assert fun.get_cell_text("T", 0, 列号=1) == "y"                 # after positional arguments
    assert fun.rand_int(起始值=5, 结束值=5) == 5
    assert fun.now_str(时间格式="%Y") == fun.now_str("%Y")


def test_keywords_pass_through_to_open_keyword_parameters(fun, form):
    label = fun.CreateLabel(界面名称="Form1", 控件名称="Hello", 文字内容="hi", x=1, y=2)
    assert fun.get("Hello") is label and label.cget("text") == "hi"


def test_real_misuse_still_raises(fun, form):
    with pytest.raises(TypeError):
        fun.get_text(控件名称="a", 不存在="b", 另一个="c")


@pytest.mark.parametrize("call", [
    lambda f: f.set_checked(控件名称="C", 是否勾选=True),
    lambda f: f.set_checked("C", checked=True),
    lambda f: f.set_checked("C", True),
])
def test_same_behaviour_three_ways(fun, form, call):
    var = tk.BooleanVar(value=False)
    add(fun, form, "C", tk.Checkbutton(form, variable=var))
    fun.register_var("C", var)
    call(fun)
    assert var.get() is True

# A widget function never raises for a missing or unsuitable widget: it does nothing or returns
# its empty value.
import inspect
import tkinter as tk

import pytest

# Functions that take a widget name but do not address a widget of the registry in a way that can
# fail softly (dialogs, form navigation by module name) are left out.
SKIP = {"embed_form", "GoToUIDialog", "PopupUIDialog", "GoToUI"}


def widget_functions(fun):
    fun._load_more()        # the functions Fun loads on first use as well
    out = []
    for name, f in sorted(vars(fun).items()):
        if name.startswith("_") or name in SKIP or not inspect.isfunction(f):
            continue
        params = list(inspect.signature(f).parameters.values())
        names = [p.name for p in params]
        if names[:1] == ["name"] or names[:2] == ["uiName", "elementName"]:
            out.append((name, f, params))
    return out


def call(f, params, widget_name):
    args = []
    for p in params:
        if p.kind in (p.VAR_POSITIONAL, p.VAR_KEYWORD) or p.default is not p.empty:
            break
        args.append({"name": widget_name, "elementName": widget_name, "uiName": "Form1"}.get(p.name, 1))
    return f(*args)


def test_no_widget_function_raises_for_missing_or_unsuitable_widget(fun, root, capsys):
    functions = widget_functions(fun)
    assert len(functions) > 120
    for name, f, params in functions:
        call(f, params, "NoSuchWidget")
        fun.register("Odd", tk.Frame(root))          # a widget of the wrong kind for most of them
        call(f, params, "Odd")
    capsys.readouterr()


@pytest.mark.parametrize("expr, empty", [
    ("get_text('X')", ""), ("get_value('X')", ""), ("GetText('Form1', 'X')", ""),
    ("get_items('X')", []), ("get_selected('X')", ""), ("get_row('X')", ()),
    ("get_selected_row('X')", ()), ("get_current_index('X')", -1), ("get_selected_index('X')", -1),
    ("get_current_value('X')", -1), ("get('X')", None), ("is_checked('X')", False),
    ("is_enabled('X')", False), ("IsVisible('Form1', 'X')", False), ("row_count('X')", 0),
    ("GetElementXYWH('Form1', 'X')", (0, 0, 0, 0)), ("canvas_size('X')", (0, 0)),
    ("current_page('X')", ""), ("GetSelectedPageIndex('Form1', 'X')", -1), ("carousel_index('X')", -1),
    ("menu_key('X')", None), ("menu_add_child('X', 'a', 'b')", -1), ("nav_index('X')", -1),
    ("UpdateChartData('X', [1, 2])", False), ("set_image('X', 'a.png')", None),
    ("delete_selected_item('X')", ""), ("get_cell_text('X', 0, 0)", ""), ("GetBGColor('Form1', 'X')", ""),
    ("add_node('X', 'a')", None), ("GetUserData('Form1', 'X', 'd')", None),
])
def test_empty_values_for_missing_widget(fun, expr, empty):
    assert eval("fun." + expr, {"fun": fun}) == empty


def test_hints_printed_for_missing_widgets(fun, capsys):
    fun.GetText("Form1", "Ghost")
    fun.set_value("Ghost", 1)                               # nothing registered: silent
    fun.register("Lbl", tk.Label(fun.root))
    fun.set_value("Lbl", 1)                                 # a label has no value to set
    fun.set_current_value("Lbl", 1)
    out = capsys.readouterr().out
    assert "[Fun.GetText] 找不到控件：Form1.Ghost" in out
    assert "[Fun.set_value] 这个控件不支持这样设值：Lbl" in out
    assert "[Fun] SetCurrentValue 失败" in out

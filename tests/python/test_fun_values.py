# The argument values the code view offers for a runtime function (the index's "valueSets" and
# each function's "values"), checked against what the function then does: a value the runtime
# swallows (many functions catch errors so a learner's window keeps running) would be offered and
# silently do nothing, so every check looks at the effect, not just at the call returning.
import json
import os
import tkinter as tk
import tkinter.font
from tkinter import ttk

import pytest

INDEX = os.path.join(os.path.dirname(__file__), "..", "..", "data", "runtime", "fun_index.json")


@pytest.fixture(scope="module")
def index():
    with open(INDEX, encoding="utf-8") as f:
        return json.load(f)


def python_value(value_set, text):
    # Quoted sets are offered as text; the others are Python words such as True.
    return text if value_set.get("quoted", True) else {"True": True, "False": False}[text]


def check_widget_option(fun, root, fn, param, value):
    label = fun.register("Label1", tk.Label(root, text="x"))
    before = label.cget("state")
    if fn in ("set_bg", "set_fg", "SetBGColor", "SetTextColor"):
        option = "bg" if fn in ("set_bg", "SetBGColor") else "fg"
        args = ("Label1", value) if fn.islower() else (None, "Label1", value)
        getattr(fun, fn)(*args)
        assert label.cget(option) == value
    elif fn == "SetCursor":
        fun.SetCursor(None, "Label1", value)
        assert label.cget("cursor") == value
    elif fn in ("set_enabled", "SetEnable"):
        fun.set_enabled("Label1", value) if fn == "set_enabled" else fun.SetEnable(None, "Label1", value)
        assert label.cget("state") == ("normal" if value else "disabled"), before
    elif fn in ("show", "SetVisible"):
        fun.register("Label1", label)
        label.place(x=1, y=1)
        fun._place["Label1"] = {"x": 1, "y": 1}
        fun.show("Label1", value) if fn == "show" else fun.SetVisible(None, "Label1", value)
        root.update_idletasks()
        assert bool(label.place_info()) == value
    elif fn == "set_checked":
        var = tk.BooleanVar(root, value=not value)
        fun.register("Label1", tk.Checkbutton(root, variable=var))
        fun.set_checked("Label1", value)
        assert var.get() == value
    elif fn in ("set_font", "SetFont"):
        if fn == "set_font":
            fun.set_font("Label1", 12, **{param: value})
            styles = str(label.cget("font"))
            assert (("bold" if param == "bold" else "italic") in styles) == value, styles
        else:
            fun.SetFont(None, "Label1", fontSize=12, **{param: value})
            actual = tk.font.Font(root=root, font=label.cget("font")).actual()
            key = "weight" if param == "fontWeight" else "slant"
            assert actual[key] == value, actual
    else:
        raise AssertionError("no check for " + fn)


def check_canvas(fun, root, fn, param, value):
    canvas = fun.register("Canvas1", tk.Canvas(root))
    if fn == "canvas_bind":
        assert fun.canvas_bind("Canvas1", value, lambda e: None) is not None or value == "wheel"
        assert canvas.bind(), value  # some sequence is bound
        fun.canvas_unbind("Canvas1", value)
        assert not canvas.bind(), value
        return
    if fn == "canvas_unbind":
        return  # checked with canvas_bind above: unbinding takes what binding bound
    if fn == "canvas_image":
        path = os.path.join(str(fun._test_dir), "dot.png")
        tk.PhotoImage(master=root, width=2, height=2).write(path, format="png")
        item = fun.canvas_image("Canvas1", 5, 5, path, **{param: value})
    elif fn == "canvas_text":
        item = fun.canvas_text("Canvas1", 5, 5, "hi", **{param: value})
    elif fn == "canvas_line":
        item = fun.canvas_line("Canvas1", 0, 0, 9, 9, **{param: value})
    elif fn == "canvas_circle":
        item = fun.canvas_circle("Canvas1", 5, 5, 3, **{param: value})
    elif fn == "canvas_polygon":
        item = fun.canvas_polygon("Canvas1", [0, 0, 9, 0, 9, 9], **{param: value})
    else:
        item = getattr(fun, fn)("Canvas1", 0, 0, 9, 9, **{param: value})
    assert item is not None, (fn, value)
    option = {"color": "fill"}.get(param, param)
    assert canvas.itemcget(item, option) == value, (fn, param, value)


class RecordingAxes(object):
    """Stands in for a chart's axes: records which drawing calls a kind makes."""

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        def call(*args, **kwargs):
            self.calls.append((name, sorted(kwargs)))
        return call


def check_chart(fun, root, fn, param, value):
    ax = RecordingAxes()
    fun.Chart._draw(fun.Chart.__new__(fun.Chart), ax, value, fun.Chart.SAMPLE)
    # A kind the chart does not know is drawn as a plain line: the value must reach its own branch.
    assert ax.calls and ax.calls != [("plot", ["label"])], (value, ax.calls)


def check_database(fun, root, fn, param, value):
    db = fun.Database(dbtype=value)
    assert db.dbtype == value
    assert value == "SQLITE" or db.port == fun._DB_PORTS[value]


def check_dialog(fun, root, fn, param, value, monkeypatch):
    from tkinter import filedialog
    asked = []
    for name in ("askopenfilename", "asksaveasfilename", "askdirectory"):
        monkeypatch.setattr(filedialog, name, lambda *a, _n=name, **k: asked.append(_n) or "")
    fun.FileDialog(mode=value).show()
    assert asked == [{"open": "askopenfilename", "save": "asksaveasfilename", "dir": "askdirectory"}[value]]


def check_user_data(fun, root, fn, param, value):
    fun.register("Label1", tk.Label(root))
    fun.AddUserData(None, "Label1", "score", value, "7")
    expected = {"int": 7, "float": 7.0}.get(value, "7")
    got = fun.GetUserData(None, "Label1", "score")
    assert got == expected and type(got) is type(expected), (value, got)


def check_created(fun, root, fn, param, value):
    widget = fun.CreateElementType(None, "Made1", value)
    expected = {"ListBox": tk.Listbox, "ComboBox": ttk.Combobox, "ProgressBar": ttk.Progressbar,
                "LabelFrame": tk.LabelFrame}.get(value, getattr(tk, value, None))
    assert type(widget) is expected, (value, type(widget))


def check_ai_kind(fun, root, fn, param, value):
    # Each kind has its own default size; an unknown one falls back to 240 x 120.
    assert value in fun._AI_KIND_SIZE


CHECKS = {
    "bool": check_widget_option, "cursor": check_widget_option, "fontWeight": check_widget_option,
    "fontSlant": check_widget_option, "anchor": check_canvas, "canvasEvent": check_canvas,
    "chartKind": check_chart, "dbType": check_database, "dialogMode": check_dialog,
    "dataType": check_user_data, "widgetKind": check_created, "aiKind": check_ai_kind,
}


def offered(index):
    for row in index["functions"]:
        for param, set_id in row.get("values", {}).items():
            yield row["name"], param, set_id


def test_every_value_list_names_a_parameter_and_a_known_set(index):
    sets = index["valueSets"]
    for fn, param, set_id in offered(index):
        row = next(r for r in index["functions"] if r["name"] == fn)
        shown = row["sig"][row["sig"].index("(") + 1:-1]
        assert param in [p.strip().split("=")[0] for p in shown.split(",")], (fn, param)
        assert set_id in sets, (fn, set_id)
    for set_id, value_set in sets.items():
        assert value_set["values"] and value_set["zh"] and value_set["en"], set_id
        assert len(set(value_set["values"])) == len(value_set["values"]), set_id
    assert {s for _f, _p, s in offered(index)} == set(sets), "a set no function offers"


def test_every_offered_value_is_accepted(index, fun, root, tmp_path, monkeypatch):
    fun._test_dir = tmp_path
    sets = index["valueSets"]
    for fn, param, set_id in offered(index):
        value_set = sets[set_id]
        for text in value_set["values"]:
            value = python_value(value_set, text)
            if set_id == "color":
                target = check_canvas if fn.startswith("canvas_") else check_widget_option
                target(fun, root, fn, param, value)
            elif set_id == "anchor" or set_id == "canvasEvent":
                check_canvas(fun, root, fn, param, value)
            elif set_id == "dialogMode":
                check_dialog(fun, root, fn, param, value, monkeypatch)
            else:
                CHECKS[set_id](fun, root, fn, param, value)


def test_value_sets_follow_the_runtime_tables(index, fun):
    sets = {k: v["values"] for k, v in index["valueSets"].items()}
    # Where the runtime keeps its own table, the offered list is that table (the spelling a
    # learner sees first; the runtime's aliases stay accepted but are not offered twice).
    assert set(sets["aiKind"]) == set(fun._AI_KIND_SIZE)
    assert set(sets["dbType"]) == {"SQLITE"} | set(fun._DB_PORTS)
    assert set(sets["canvasEvent"]) <= set(fun._CANVAS_EVENTS)
    assert set(fun._CANVAS_EVENTS.values()) == {fun._CANVAS_EVENTS[e] for e in sets["canvasEvent"]}

# Geometry: the pixel/fraction rule of the position functions, show() after a move, the flow layout
# of widgets created at run time, sashes, and the X11 stand-ins for window behaviour.
import tkinter as tk

import pytest

from conftest import add


def geometry(fun, root, name):
    root.update()
    return fun.GetElementXYWH("Form1", name)


@pytest.mark.parametrize("xy, wh, expected", [
    ((10, 20), (100, 30), (10, 20, 100, 30)),          # pixels
    ((0.5, 0.1), (0.25, 0.5), (200, 30, 100, 150)),    # floats are fractions of the 400x300 parent
    ((0.5, "20"), (50, 0.5), (200, 20, 50, 150)),      # mixed; numeric text is pixels
    (("12.7", 0), (0, -5), (12, 0, 1, 1)),             # pixel sizes at least 1
])
def test_set_element_xy_wh(fun, form, root, xy, wh, expected):
    add(fun, form, "Box", tk.Frame(form), relx=0.9, rely=0.9, relwidth=0.9, relheight=0.9)
    fun.SetElementXY("Form1", "Box", *xy)
    fun.SetElementWH("Form1", "Box", *wh)
    # the other member of each pair is reset, so nothing of the old relative placement remains
    assert geometry(fun, root, "Box") == expected


def test_show_after_move_uses_the_new_place(fun, form, root):
    add(fun, form, "Box", tk.Frame(form), x=5, y=5, width=10, height=10)
    fun.SetElementXYWH("Form1", "Box", 30, 40, 50, 60)
    fun.SetVisible("Form1", "Box", False)
    root.update()
    assert not fun.IsVisible("Form1", "Box")
    fun.SetVisible("Form1", "Box", True)
    assert geometry(fun, root, "Box") == (30, 40, 50, 60)
    assert fun.IsVisible("Form1", "Box")


def test_get_element_xywh_of_missing_widget(fun):
    assert fun.GetElementXYWH("Form1", "Nope") == (0, 0, 0, 0)


def test_flow_layout_rows_and_wrap(fun, root):
    fun.set_ai_area(0, 0, 400, 400)
    first = fun.suggest_position("Button")                   # 120x36
    second = fun.suggest_position("Button")
    third = fun.suggest_position("Chart")                    # 360 wide: does not fit, new row
    assert (first["x"], first["y"], first["w"], first["h"]) == (12, 12, 120, 36)
    assert (second["x"], second["y"]) == (144, 12)
    assert (third["x"], third["y"], third["w"], third["h"]) == (12, 60, 360, 250)
    restart = fun.suggest_position("Text", 100, 100)         # next row would pass the bottom: corner
    assert (restart["x"], restart["y"]) == (8, 8)
    assert fun.suggest_position("Unknown", 1, 1)["w"] == 60  # clamped to the minimum width
    assert fun.suggest_position("Chart", 5000, 5000)["h"] == 376   # clamped to the area height - 24


def test_create_element_type_registers_and_places(fun, form, root):
    fun.set_ai_area(0, 0, 400, 300)
    btn = fun.CreateButton("Form1", text="确定", bg="#eeeeee")
    fun.CreateElementType("Form1", "Msg", "label", 10, 0.5, 0.5, 20, textValue="hi")
    root.update()
    assert fun.get("ButtonAI") is btn and btn.master is form and btn.cget("text") == "确定"
    assert fun.GetElementXYWH("Form1", "ButtonAI") == (12, 12, 120, 36)
    assert fun.get_text("Msg") == "hi" and fun.GetElementXYWH("Form1", "Msg") == (10, 150, 200, 20)
    table = fun.CreateTable("T", "姓名，年龄", 0, 0, 200, 100, uiName="Form1")
    assert list(table["columns"]) == ["姓名", "年龄"] and int(table.column("姓名", "width")) == 96
    assert fun.add_row("T", ["张三"]) and fun.get_row("T", 0) == ("张三", "")


def test_paned_sash_placed_at_percent(fun, form, root):
    pw = add(fun, form, "Paned1", tk.PanedWindow(form, orient="horizontal"), x=0, y=0, width=400, height=100)
    fun.paned_new_pane("Paned1", minsize=10)
    fun.paned_new_pane(pw, minsize=10, bg="#eeeeee")
    assert fun.paned_new_pane(form) is None                 # not a paned window
    fun.paned_sash("Paned1", 25)
    root.update()
    fun.apply_paned_sashes()
    assert pw.sash_coord(0)[0] == 100
    pw.event_generate("<Button-1>", x=5, y=5)                # the user took over: no more automatic moves
    pw.sash_place(0, 300, 1)
    fun.apply_paned_sashes()
    assert pw.sash_coord(0)[0] == 300


def test_maximize_falls_back_to_zoomed_attribute(fun, root, monkeypatch):
    # X11 knows no "zoomed" state; the window attribute does the same there. Without a window
    # manager (Xvfb) nobody grants it, so the request itself is what is checked.
    calls = []
    monkeypatch.setattr(root, "attributes", lambda *a: calls.append(a))
    fun.MaximizeUI()
    assert calls == [("-zoomed", True)]


def test_wheel_binding_accepts_x11_buttons(fun, form, root):
    add(fun, form, "Canvas1", tk.Canvas(form), x=0, y=0, width=50, height=50)
    deltas = []
    fun.canvas_bind("Canvas1", "wheel", lambda e: deltas.append(e.delta))
    root.update()
    canvas = fun.get("Canvas1")
    canvas.event_generate("<Button-4>", x=5, y=5)
    canvas.event_generate("<Button-5>", x=5, y=5)
    assert deltas == [120, -120]
    fun.canvas_unbind("Canvas1", "wheel")
    canvas.event_generate("<Button-4>", x=5, y=5)
    assert deltas == [120, -120]


def test_canvas_drawing(fun, form, root):
    canvas = add(fun, form, "Canvas1", tk.Canvas(form), x=0, y=0, width=200, height=100)
    assert fun.canvas_size("Canvas1") == (200, 100)
    line = fun.canvas_line("Canvas1", "1", 2, 30, "x", width=0, dash=3, tag="a")
    assert canvas.coords(line) == [1.0, 2.0, 30.0, 0.0]          # non-numeric text counts as 0
    assert canvas.itemcget(line, "width") == "1.0" and canvas.itemcget(line, "dash") == "3 3"
    circle = fun.canvas_circle("Canvas1", 50, 50, 10, fill="#ff0000")
    assert canvas.coords(circle) == [40.0, 40.0, 60.0, 60.0]
    assert fun.canvas_polygon("Canvas1", [(0, 0), (1, 1)]) is None
    poly = fun.canvas_polygon("Canvas1", [0, 0, 10, 0, 10, 10])
    assert canvas.type(poly) == "polygon"
    text = fun.canvas_text("Canvas1", 5, 5, "你好", bold=True)
    assert canvas.itemcget(text, "text") == "你好"
    fun.canvas_move("Canvas1", circle, 5, 0)
    assert canvas.coords(circle)[0] == 45.0
    fun.canvas_delete("Canvas1", "a")
    assert canvas.find_withtag("a") == ()
    fun.canvas_clear("Canvas1")
    assert canvas.find_all() == ()
    assert fun.canvas_line("Label1", 0, 0, 1, 1) is None         # not a canvas

# Text and value functions on real tkinter widgets, lists, tables, trees, notebooks, check and
# radio buttons, see-through toggles.
import tkinter as tk
from tkinter import ttk

import pytest

from conftest import add


def make(fun, kind, form):
    if kind == "label":
        return tk.Label(form, text="old")
    if kind == "button":
        return tk.Button(form, text="old")
    if kind == "entry":
        w = ttk.Entry(form)
        w.insert(0, "old")
        return w
    if kind == "tk_entry":
        w = tk.Entry(form)
        w.insert(0, "old")
        return w
    if kind == "text":
        w = tk.Text(form)
        w.insert("1.0", "old")
        return w
    if kind == "combo":
        w = ttk.Combobox(form, values=["a", "b"], state="readonly")
        w.set("old")
        return w
    if kind == "spin":
        w = ttk.Spinbox(form, from_=0, to=100)
        w.set("old")
        return w
    if kind == "see_through_label":
        return fun.KeloTransparentLabel(form, text="old")
    raise ValueError(kind)


@pytest.mark.parametrize("kind", ["label", "button", "entry", "tk_entry", "text", "combo", "spin",
                                  "see_through_label"])
@pytest.mark.parametrize("text", ["你好", "a \"quoted\"\\ line\nsecond", ""])
def test_set_text_then_get_text_round_trips(fun, form, kind, text):
    add(fun, form, "W1", make(fun, kind, form))
    fun.set_text("W1", text)
    assert fun.get_text("W1") == text


@pytest.mark.parametrize("setter", ["set_value", "set_text"])
def test_read_only_entry(fun, form, setter):
    # set_value keeps a read-only entry read-only; set_text leaves it editable.
    entry = add(fun, form, "Entry1", ttk.Entry(form))
    entry.configure(state="readonly")
    getattr(fun, setter)("Entry1", "新值")
    assert entry.get() == "新值"
    assert str(entry.cget("state")) == ("readonly" if setter == "set_value" else "normal")


def test_disabled_text_is_written_and_stays_disabled(fun, form):
    text = add(fun, form, "Text1", tk.Text(form))
    text.configure(state="disabled")
    fun.set_text("Text1", "log 1")
    fun.AppendText("Form1", "Text1", "\nlog 2")
    assert fun.get_value("Text1") == "log 1\nlog 2"
    assert str(text.cget("state")) == "disabled"
    fun.set_value("Text1", "x")
    assert fun.get_value("Text1") == "x"
    assert str(text.cget("state")) == "disabled"


def test_append_text_adds_at_the_end_of_texts_and_entries(fun, form):
    text = add(fun, form, "Text1", tk.Text(form))
    entry = add(fun, form, "Entry1", tk.Entry(form))
    entry.configure(state="readonly")
    fun.set_text("Text1", "one")
    fun.append_text("Text1", "\ntwo")
    fun.append_text("Entry1", "abc")
    fun.append_text("Entry1", "def")
    fun.append_text("Nope1", "ignored")
    assert fun.get_value("Text1") == "one\ntwo"
    assert entry.get() == "abcdef" and str(entry.cget("state")) == "readonly"


def test_text_trailing_line_breaks(fun, form):
    add(fun, form, "Text1", tk.Text(form))
    fun.set_text("Text1", "a\nb\n\n")
    assert fun.get_text("Text1") == "a\nb"          # get_text drops trailing line breaks
    assert fun.get_value("Text1") == "a\nb\n\n"     # get_value keeps the content up to end-1c
    fun.AddLineText("Form1", "Text1", "c")
    fun.Clear("Form1", "Text1")
    assert fun.get_value("Text1") == ""


def test_list_box_values_and_selection(fun, form):
    lb = add(fun, form, "List1", tk.Listbox(form, selectmode="extended"))
    fun.set_value("List1", "one\ntwo\nthree")
    assert fun.get_items("List1") == ["one", "two", "three"]
    assert fun.get_value("List1") == ""                   # nothing selected
    assert fun.get_current_index("List1") == -1
    lb.selection_set(0)
    lb.selection_set(2)
    assert fun.get_value("List1") == "one\nthree"
    assert fun.get_selected("List1") == "one"
    fun.DelItemText("Form1", "List1")
    assert fun.get_items("List1") == ["two"]
    fun.add_item("List1", "four")
    fun.set_selected("List1", "four")
    assert fun.get_current_index("List1") == 1
    assert fun.delete_selected_item("List1") == "four"
    assert fun.delete_selected_item("List1") == ""
    fun.SetValueList("Form1", "List1", ["x", "y"])
    assert fun.GetValueList("Form1", "List1") == ["x", "y"]
    fun.clear_items("List1")
    assert fun.get_items("List1") == []


def test_combo_box_items(fun, form):
    combo = add(fun, form, "Combo1", ttk.Combobox(form, values=["a", "b"], state="readonly"))
    fun.add_item("Combo1", "c d")
    assert fun.get_items("Combo1") == ["a", "b", "c d"]
    fun.set_current_value("Combo1", 2)
    assert fun.get_current_index("Combo1") == 2
    assert fun.get_selected("Combo1") == "c d"
    assert fun.delete_selected_item("Combo1") == "c d"
    assert fun.get_items("Combo1") == ["a", "b"]
    fun.set_value("Combo1", "b")
    assert fun.get_value("Combo1") == "b" and str(combo.cget("state")) == "readonly"


def test_check_box_without_check_in_its_name(fun, form):
    var = tk.BooleanVar(value=False)
    add(fun, form, "已婚", tk.Checkbutton(form, text="已婚", variable=var))
    fun.register_var("已婚", var)
    assert fun.get_current_value("已婚") == 0
    fun.set_checked("已婚", True)
    assert fun.get_current_value("已婚") == 1 and fun.is_checked("已婚") and var.get() is True
    fun.set_current_value("已婚", "0")
    assert fun.get_current_value("已婚") == 0
    fun.set_value("已婚", True)
    assert fun.get_value("已婚") is True


def test_unregistered_check_button_reads_its_own_variable(fun, form):
    var = tk.IntVar(value=0)
    cb = add(fun, form, "Agree", tk.Checkbutton(form, variable=var))
    cb.select()
    assert fun.is_checked("Agree") and fun.get_current_value("Agree") == 1
    cb.deselect()
    assert fun.get_current_value("Agree") == 0


def test_radio_group(fun, form):
    group = tk.StringVar(value="")
    fun.register_var("_radio_grp_1", group)
    add(fun, form, "RadioMale", tk.Radiobutton(form, text="男", variable=group, value="1"))
    add(fun, form, "女", tk.Radiobutton(form, text="女", variable=group, value="2"))
    assert fun.get_current_value("RadioMale") == 0
    fun.set_current_value("女", 1)
    assert group.get() == "2"
    assert fun.get_current_value("RadioMale") == 2        # the group variable, as an integer
    fun.set_current_value("RadioMale", 1)
    assert fun.get_value("女") == "1"


@pytest.mark.parametrize("cls", ["KeloTransparentCheck", "KeloTransparentRadio"])
def test_see_through_toggles_keep_state_in_their_variable(fun, form, root, cls):
    var = tk.BooleanVar(value=False) if cls.endswith("Check") else tk.StringVar(value="")
    w = add(fun, form, "T1", getattr(fun, cls)(form, text="选项", variable=var, value="on"),
            x=5, y=5, width=120, height=24)
    fun.register_var("T1", var)
    root.update()
    assert w.cget("variable") is var and fun.get_text("T1") == "选项"
    w.event_generate("<Button-1>", x=5, y=10)
    assert var.get() == (True if cls.endswith("Check") else "on")
    assert fun.is_checked("T1")
    w.event_generate("<Button-1>", x=5, y=10)                  # a check toggles back, a radio stays
    assert fun.is_checked("T1") is cls.endswith("Radio")
    w.configure(text="新", fg="#ffffff", bg="#123456")       # bg is ignored, the rest repaints
    assert w.cget("text") == "新" and w.cget("fg") == "#ffffff"


def test_table_rows_and_cells(fun, form):
    tree = add(fun, form, "Table1", ttk.Treeview(form, columns=("a", "b", "c"), show="headings"))
    assert fun.add_row("Table1", ["a"]) is not None
    fun.add_row("Table1", [1, "01", 2.5, "cut"])
    assert fun.get_row("Table1", 0) == ("a", "", "")
    assert fun.get_row("Table1", 1) == ("1", "01", "2.5")      # texts as written, no number parsing
    assert fun.get_row("Table1", 2) == () and fun.get_row("Table1", -1) == ()
    assert fun.row_count("Table1") == 2
    assert fun.get_cell_text("Table1", 1, 1) == "01" and fun.get_cell_text("Table1", 1, 9) == ""
    fun.set_cell("Table1", 0, 1, "B")
    fun.set_cell_text("Table1", 0, 2, "C")
    assert fun.get_row("Table1", 0) == ("a", "B", "C")
    fun.SelectRow("Form1", "Table1", 1)
    assert fun.get_selected_index("Table1") == 1
    assert fun.get_selected_row("Table1") == ("1", "01", "2.5")
    assert fun.GetAllRowTextList("Form1", "Table1") == [["a", "B", "C"], ["1", "01", "2.5"]]
    fun.DeleteRow("Form1", "Table1")                             # the selected one
    assert fun.row_count("Table1") == 1 and fun.get_selected_index("Table1") == -1
    fun.clear_rows("Table1")
    assert fun.row_count("Table1") == 0
    assert tree.get_children() == ()


def test_list_box_as_one_column_table(fun, form):
    add(fun, form, "List1", tk.Listbox(form))
    assert fun.add_row("List1", ["x", "y"]) is None
    assert fun.get_row("List1", 0) == ("x",)
    assert fun.row_count("List1") == 1


def test_tree_nodes(fun, form):
    add(fun, form, "Tree1", ttk.Treeview(form, show="tree"))
    fun.add_node("Tree1", "文件")
    fun.add_node("Tree1", "打开", parent="文件")
    fun.add_node("Tree1", "最近", parent="打开")          # second level parent is found
    fun.add_node("Tree1", "孤儿", parent="不存在")        # unknown parent: top level
    tree = fun.get("Tree1")
    top = [tree.item(i, "text") for i in tree.get_children("")]
    assert top == ["文件", "孤儿"]
    leaf = fun.AddTreeItem("Form1", "Tree1", "最近", "a.txt")
    assert tree.parent(tree.parent(tree.parent(leaf))) == tree.get_children("")[0]
    tree.selection_set(leaf)
    assert fun.get_selected_node("Tree1") == "a.txt"
    fun.clear_nodes("Tree1")
    assert tree.get_children("") == ()


def test_notebook_pages(fun, form):
    add(fun, form, "Tabs1", ttk.Notebook(form))
    assert fun.GetSelectedPageIndex("Form1", "Tabs1") == -1
    fun.add_page("Tabs1", "一")
    fun.AddPage("Form1", "Tabs1", "二")
    fun.select_page("Tabs1", "二")
    assert fun.current_page("Tabs1") == "二" and fun.GetSelectedPageIndex("Form1", "Tabs1") == 1
    fun.SelectPage("Form1", "Tabs1", 0)
    assert fun.current_page("Tabs1") == "一"


def test_progress_colours_and_fonts(fun, form):
    bar = add(fun, form, "Bar1", ttk.Progressbar(form, maximum=100))
    fun.set_progress("Bar1", "42")
    assert fun.get_progress("Bar1") == 42.0 and float(bar.cget("value")) == 42.0
    label = add(fun, form, "Label1", tk.Label(form, font=("Microsoft YaHei UI", 11, "underline")))
    fun.SetBGColor("Form1", "Label1", "#ff0000")
    fun.SetTextColor("Form1", "Label1", "#00ff00")
    assert fun.GetBGColor("Form1", "Label1") == "#ff0000" and fun.GetTextColor("Form1", "Label1") == "#00ff00"
    fun.set_font("Label1", size=14, bold=True)                  # family kept, underline kept
    assert tuple(label.tk.splitlist(label.cget("font"))) == ("Microsoft YaHei UI", "14", "bold underline")
    fun.SetFont("Form1", "Label1", "ignored", 0, "normal", "italic", False)
    assert tuple(label.tk.splitlist(label.cget("font"))) == ("Microsoft YaHei UI", "14", "italic")


def test_user_data_writes_back_and_shows(fun, form, monkeypatch):
    import types
    variables = types.ModuleType("variables")
    variables.score = 0
    monkeypatch.setitem(__import__("sys").modules, "variables", variables)
    add(fun, form, "Label1", tk.Label(form))
    fun.AddUserData("Form1", "Label1", "score", "int", "7", 1)
    assert fun.GetUserData("Form1", "Label1", "score") == 7
    assert variables.score == 7 and fun.get_text("Label1") == "7"
    fun.set_user_data("Form1", "Label1", "score", "9")           # keeps type and display flag
    assert variables.score == 9 and fun.get_text("Label1") == "9"
    fun.AddUserData("Form1", "Label1", "score", "float", "x")    # failed conversion keeps the value
    assert fun.get_user_data("Form1", "Label1", "score") == "x"
    fun.SetUserData("Form1", "Label1", "fresh", 3)               # unknown: stored, not shown
    assert fun.GetUserData("Form1", "Label1", "fresh") == 3 and fun.get_text("Label1") == "x"
    fun.DelUserData("Form1", "Label1", "fresh")
    assert fun.GetUserData("Form1", "Label1", "fresh") is None
    fun.set_data("Label1", "k", [1])
    assert fun.get_data("Label1", "k") == [1] and fun.get_data("Label1", "none", 5) == 5

# The less used runtime functions live in kelo_fun_more.py, which Fun runs in its own namespace on
# first use: a form starts without compiling them, and to a program they are still Fun's own
# functions (Fun.xxx, from Fun import *, dir(Fun), Chinese keyword names, Fun's state).
import ast
import os
import shutil
import symtable
import sys
import tkinter as tk
from tkinter import ttk

import pytest

from conftest import RUNTIME, RUNTIME_MORE, add, load_fun


def top_level_names(path):
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read())
    names = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.Assign):
            names.update(t.id for t in node.targets if isinstance(t, ast.Name))
    return names


def globals_read_by_functions(path):
    """Every global name a function or class body of the file reads."""
    with open(path, encoding="utf-8") as f:
        table = symtable.symtable(f.read(), path, "exec")
    found, todo = set(), list(table.get_children())
    while todo:
        scope = todo.pop()
        todo.extend(scope.get_children())
        found.update(s.get_name() for s in scope.get_symbols() if s.is_global() and s.is_referenced())
    return found


def test_the_split_names_match_and_fun_never_reads_a_later_name_directly():
    more = top_level_names(RUNTIME_MORE)
    fun = load_fun()
    assert set(fun._MORE_NAMES) == more
    assert more & top_level_names(RUNTIME) == set(), "defined in both files"
    # a bare name in Fun.py's own functions is not seen by the module's __getattr__: it would be a
    # NameError until something else loaded the rest
    assert globals_read_by_functions(RUNTIME) & more == set()


def test_importing_fun_leaves_the_rest_unloaded_until_a_name_of_it_is_used(fun, form):
    assert fun._more_loaded == [] and "add_row" not in vars(fun)
    add(fun, form, "L", tk.Label(form))
    fun.set_text("L", "hi")
    check = add(fun, form, "C", tk.Checkbutton(form, variable=tk.BooleanVar(form)))
    fun.set_checked("C", True)
    assert fun.is_checked("C") and fun._more_loaded == []

    tree = add(fun, form, "T", ttk.Treeview(form, columns=("a", "b"), show="headings"))
    fun.add_row("T", ["x", "y"])                    # a name of the rest: loaded, in Fun's namespace
    assert fun._more_loaded == [True] and fun.row_count("T") == 1
    assert fun.add_row.__module__ == "Fun" and fun.add_row.__wrapped__.__globals__ is vars(fun)
    assert fun.get_cell_text(控件名称="T", 行号=0, 列号=1) == "y"    # Chinese names, as everywhere
    assert check.winfo_exists() and tree.winfo_exists()


@pytest.mark.parametrize("first_use", [
    "get_current_index",      # Fun's own functions that reach the rest load it themselves
    "clear_items",
])
def test_fun_functions_that_need_the_rest_load_it(fun, form, first_use):
    tree = add(fun, form, "T", ttk.Treeview(form, columns=("a",), show="headings"))
    for v in ("p", "q"):
        tree.insert("", "end", values=(v,))
    tree.selection_set(tree.get_children()[1])
    if first_use == "get_current_index":
        assert fun.get_current_index("T") == 1
    else:
        fun.clear_items("T")
        assert tree.get_children() == ()
    assert fun._more_loaded == [True]


def test_a_see_through_toggle_counts_as_a_check_box_once_loaded(fun, form):
    box = fun.KeloTransparentCheck(form, text="a")
    add(fun, form, "TC", box)
    fun.set_checked("TC", True)
    assert fun.is_checked("TC") and fun._is_check(box)


def test_dir_star_import_and_replaced_names(fun):
    assert {"add_row", "Chart", "set_text"} <= set(dir(fun)) and fun._more_loaded == []
    fun.info = lambda text, title="": "mine"       # a program replaced a name before it was loaded
    namespace = {}
    exec("from Fun import *", namespace)
    assert namespace["add_row"] is fun.add_row and namespace["set_text"] is fun.set_text
    assert "os" in namespace and "tk" in namespace and "_widgets" not in namespace
    assert fun.info("x") == "mine" and namespace["info"] is fun.info
    assert not hasattr(fun, "no_such_function")


def test_without_the_file_the_core_still_works_and_the_error_names_it(tmp_path, monkeypatch, form):
    shutil.copy(RUNTIME, tmp_path / "Fun.py")       # a project missing kelo_fun_more.py
    monkeypatch.setattr(sys, "path", [p for p in sys.path
                                      if not os.path.isfile(os.path.join(p or ".", "kelo_fun_more.py"))])
    fun = load_fun(str(tmp_path / "Fun.py"))
    try:
        add(fun, form, "L", tk.Label(form))
        fun.set_text("L", "ok")
        assert fun.get_text("L") == "ok"
        with pytest.raises(AttributeError, match="kelo_fun_more.py"):
            fun.add_row("L", [1])
        assert not hasattr(fun, "Chart")
    finally:
        sys.modules.pop("Fun", None)


def test_a_compiled_package_imports_the_rest_as_a_module_bound_to_fun(tmp_path, monkeypatch, form):
    # In a package built with Cython or Nuitka the file is an extension module with no code object
    # to run: Fun imports it, and it takes Fun's names before its functions run.
    shutil.copy(RUNTIME_MORE, tmp_path / "kelo_fun_more.py")
    monkeypatch.syspath_prepend(str(tmp_path))
    monkeypatch.delitem(sys.modules, "kelo_fun_more", raising=False)
    fun = load_fun()
    try:
        monkeypatch.setattr(fun, "_more_code", lambda: None)
        tree = add(fun, form, "T", ttk.Treeview(form, columns=("a", "b"), show="headings"))
        fun.add_row("T", ["1", "2"])
        assert fun.row_count("T") == 1 and tree.item(tree.get_children()[0], "values") == ("1", "2")
        module = sys.modules["kelo_fun_more"]
        assert fun.add_row.__wrapped__ is module.add_row and module._widgets is fun._widgets
        fun.canvas_rect                                  # every name of the rest is Fun's now
        assert fun.Chart is module.Chart
    finally:
        sys.modules.pop("Fun", None)
        sys.modules.pop("kelo_fun_more", None)

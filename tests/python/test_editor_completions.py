# The code view's member lists (data/editor/completions.json) against what they name: every method
# offered after a widget's "." must exist on the class the generated code creates for that type,
# every runtime object must be a class of Fun with indexed members, and every module or type
# member must exist there. A name that does not would send learners to an AttributeError.
import builtins
import importlib
import json
import os
import tkinter as tk
from tkinter import ttk

import pytest

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")


def load(rel):
    with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
        return json.load(f)


@pytest.fixture(scope="module")
def members():
    return load("data/editor/completions.json")


def tk_class(path):
    module, name = path.split(".")
    return getattr({"tk": tk, "ttk": ttk}[module], name)


def test_every_designer_type_maps_to_a_real_class(members, fun):
    types = {t["type"] for t in load("data/catalog/widgets.built.json")["types"]}
    indexed = {row["name"] for row in load("data/runtime/fun_index.json")["functions"]}
    for kind, path in members["widgets"].items():
        assert kind in types, kind + " is no designer type"
        if path.startswith("Fun."):
            cls = getattr(fun, path[4:], None)
            assert isinstance(cls, type), path
            # Its members come from the runtime index: it must list some.
            assert any(n.startswith(path[4:] + ".") for n in indexed), path
        else:
            assert path in members["classes"], path + " has no member list"
            tk_class(path)


def test_every_widget_member_exists_on_its_class(members):
    for path, rows in members["classes"].items():
        cls = tk_class(path)
        for row in members["common"] + rows:
            assert callable(getattr(cls, row["name"], None)), path + "." + row["name"]


def test_every_module_and_type_member_exists(members):
    for owner, rows in members["modules"].items():
        target = getattr(builtins, owner, None) or importlib.import_module(owner)
        for row in rows:
            value = getattr(target, row["name"], None)
            assert value is not None, owner + "." + row["name"]
            # A member shown without "()" is no function, one shown with them is.
            assert callable(value) == (row["params"] is not None), owner + "." + row["name"]
            assert row["zh"] and row["en"], owner + "." + row["name"]


def test_argument_widget_types_name_indexed_functions_and_designer_types(members):
    types = {t["type"] for t in load("data/catalog/widgets.built.json")["types"]}
    rows = {row["name"]: row for row in load("data/runtime/fun_index.json")["functions"]}
    for pattern, kinds in members["argWidgetTypes"].items():
        named = [n for n in rows if n == pattern or (pattern.endswith("*") and n.startswith(pattern[:-1]))]
        assert named, pattern + " names no runtime function"
        # Narrowing a function that takes no widget name would hide nothing and mislead.
        assert any("widgetArg" in rows[n] or rows[n]["sig"].startswith(n + "(parent") for n in named), pattern
        assert set(kinds) <= types, pattern

# The runtime function index (data/runtime/fun_index.json) against Fun.py itself: `kelo help
# fun`, the code checks and the editor's completions all read the index, so a name in it that
# Fun does not define, a signature that no longer matches, or a public function left out of it
# would send users to calls that fail or hide calls that exist.
import inspect
import json
import os

import pytest

INDEX = os.path.join(os.path.dirname(__file__), "..", "..", "data", "runtime", "fun_index.json")


@pytest.fixture(scope="module")
def index():
    with open(INDEX, encoding="utf-8") as f:
        return json.load(f)


def resolve(fun, name):
    target = fun
    for part in name.split("."):
        target = getattr(target, part, None)
        assert target is not None, name + " is not defined by Fun"
    return target


def parameters(target, is_method):
    fn = target.__init__ if inspect.isclass(target) else target
    fn = getattr(fn, "__wrapped__", fn)
    params = list(inspect.signature(fn).parameters)
    return params[1:] if inspect.isclass(target) or is_method else params


def test_every_indexed_name_exists_with_its_signature(fun, index):
    for row in index["functions"]:
        target = resolve(fun, row["name"])
        if "(" not in row["sig"]:  # a property of a component
            owner, attr = row["name"].split(".")
            assert isinstance(getattr(fun, owner).__dict__[attr], property), row["name"]
            continue
        assert callable(target), row["name"]
        shown = row["sig"][row["sig"].index("(") + 1:-1]
        names = [p.strip().split("=")[0].lstrip("*") for p in shown.split(",") if p.strip()]
        assert names == parameters(target, "." in row["name"]), row["name"]


def test_every_public_function_is_indexed(fun, index):
    fun._load_more()        # the functions Fun loads on first use as well
    listed = {row["name"] for row in index["functions"]}
    public = {name for name, value in vars(fun).items()
              if not name.startswith("_") and callable(value) and getattr(value, "__module__", "") == "Fun"}
    assert public - listed == set()


def test_rows_are_complete_and_point_at_known_groups(index):
    groups = {g["id"] for g in index["groups"]}
    names = {row["name"] for row in index["functions"]}
    assert len(names) == len(index["functions"]), "a name is listed twice"
    for row in index["functions"]:
        for key in ("name", "sig", "group", "zh", "en", "example"):
            assert row[key].strip(), (row["name"], key)
        assert row["group"] in groups, row["name"]
        assert row["example"].startswith(("Fun.", "if Fun.")) or "Fun." in row["example"], row["name"]
        compile(row["example"].replace(": ...", ": pass"), row["name"], "exec")
    for recipe in index["recipes"]:
        assert set(recipe["see"]) <= names, recipe["id"]
        for code in recipe["code"]:
            compile(code, recipe["id"], "exec")


def test_widget_argument_positions_name_the_widget_parameter(fun, index):
    for row in index["functions"]:
        if "widgetArg" not in row:
            continue
        params = parameters(resolve(fun, row["name"]), False)
        assert params[row["widgetArg"]] in ("name", "elementName"), row["name"]


CALLS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "editor", "common_calls.json")


def test_common_calls_of_the_side_panel_fit_the_runtime(fun):
    # The code view's side panel inserts these lines as they are: a name Fun lacks or arguments
    # its signature refuses would fail in the learner's program.
    import ast
    with open(CALLS, encoding="utf-8") as f:
        table = json.load(f)
    seen = 0
    for widget_type, rows in table.items():
        for row in rows:
            assert row["zh"] and row["en"], (widget_type, row)
            tree = ast.parse(row["code"].replace("{n}", "Widget1"))
            for node in ast.walk(tree):
                if not (isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute)
                        and isinstance(node.func.value, ast.Name) and node.func.value.id == "Fun"):
                    continue
                target = resolve(fun, node.func.attr)
                args = [ast.literal_eval(a) for a in node.args]
                kwargs = {k.arg: ast.literal_eval(k.value) for k in node.keywords}
                fn = getattr(target, "__wrapped__", target)
                inspect.signature(fn).bind(*args, **kwargs)
                seen += 1
    assert seen > 30


SNIPPETS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "editor", "snippets.json")


def test_snippets_of_the_code_view_parse_and_fit_the_runtime(fun):
    # The snippets menu inserts these texts as they are: one that does not parse, or a Fun call
    # the runtime lacks or whose arguments its signature refuses, would break the learner's file.
    import ast
    with open(SNIPPETS, encoding="utf-8") as f:
        groups = json.load(f)["groups"]
    for group in groups:
        assert group["zh"] and group["en"], group["id"]
        for row in group["items"]:
            assert row["zh"] and row["en"], row
            tree = ast.parse(row["code"])
            for node in ast.walk(tree):
                if (isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute)
                        and isinstance(node.func.value, ast.Name) and node.func.value.id == "Fun"):
                    fn = resolve(fun, node.func.attr)
                    fn = getattr(fn, "__wrapped__", fn)
                    inspect.signature(fn).bind(*[ast.literal_eval(a) for a in node.args],
                                               **{k.arg: ast.literal_eval(k.value) for k in node.keywords})

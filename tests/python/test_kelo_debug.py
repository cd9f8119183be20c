# The debugger as the editor drives it: the entry and the tracer copied into a project's .kelo
# folder, run as a child whose standard output carries the stop records and whose standard
# input takes the commands.
import json
import os
import shutil
import subprocess
import sys

import pytest

RUNTIME = os.path.join(os.path.dirname(__file__), "..", "..", "runtime")
MARKER = "@@KELODBG@@"
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def make_project(root, files, breakpoints):
    kelo = root / ".kelo"
    kelo.mkdir(parents=True)
    for name in ("kelo_debug.py", "debug_main.py"):
        shutil.copy(os.path.join(RUNTIME, name), kelo / name)
    (kelo / "breakpoints.json").write_text(json.dumps(breakpoints, indent=2), encoding="utf-8")
    for rel, text in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    return root


class Session:
    """One debug run: stops are read line by line, commands written one at a time."""

    def __init__(self, root):
        env = dict(os.environ, PYTHONIOENCODING="utf-8", PYTHONUNBUFFERED="1")
        self.proc = subprocess.Popen([PYTHON, os.path.join(".kelo", "debug_main.py")], cwd=root,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, encoding="utf-8", env=env)
        self.output = []

    def next_stop(self):
        while True:
            line = self.proc.stdout.readline()
            if not line:
                return None
            if line.startswith(MARKER):
                return json.loads(line[len(MARKER):])
            self.output.append(line.rstrip("\n"))

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def finish(self):
        if self.proc.stdin.closed:
            self.proc.stdin = None
        rest, err = self.proc.communicate(timeout=20)
        self.output.extend(rest.splitlines())
        return self.proc.returncode, err


HELPER = """\
def scale(values, factor):
    doubled = [v * factor for v in values]
    label = "x" * 300
    return sum(doubled)


def outer(n):
    result = scale(list(range(n)), 2)
    return result
"""

MAIN = """\
import tools.Helper as helper
total = helper.outer(4)
print("total", total)
"""


@pytest.fixture
def project(tmp_path):
    # The breakpoint key differs in case from the file on disk: the match must not care.
    return make_project(tmp_path, {"main.py": MAIN, "tools/__init__.py": "", "tools/Helper.py": HELPER},
                        {"TOOLS/helper.py": [3]})


def test_breakpoint_in_helper_shows_its_variables_and_steps(project):
    s = Session(project)
    stop = s.next_stop()
    assert stop["file"] == "tools/Helper.py"  # real case, forward slashes
    assert (stop["line"], stop["func"]) == (3, "scale")
    assert stop["vars"]["values"] == "[0, 1, 2, 3]"
    assert stop["vars"]["factor"] == "2"
    assert stop["vars"]["doubled"] == "[0, 2, 4, 6]"
    s.send("n")
    stop = s.next_stop()
    # A 300-character repr (302 with its quotes) is cut to 197 characters and "...".
    assert stop["line"] == 4
    assert stop["vars"]["label"] == ("'" + "x" * 196) + "..."
    s.send("r")
    stop = s.next_stop()
    # Back in the caller, at the line after the call.
    assert (stop["file"], stop["line"], stop["func"]) == ("tools/Helper.py", 9, "outer")
    s.send("c")
    assert s.next_stop() is None
    code, err = s.finish()
    assert code == 0, err
    assert "total 12" in s.output


def test_next_on_the_last_line_of_a_function_stops_in_the_caller(project):
    s = Session(project)
    assert s.next_stop()["line"] == 3
    s.send("n")
    assert s.next_stop()["line"] == 4  # the function's last line
    s.send("n")
    stop = s.next_stop()
    # The caller's next line, not a run to the end of the program.
    assert (stop["func"], stop["line"]) == ("outer", 9)
    s.send("n")
    stop = s.next_stop()
    assert (stop["file"], stop["func"], stop["line"]) == ("main.py", "<module>", 3)
    s.send("c")
    assert s.next_stop() is None
    assert s.finish()[0] == 0


def test_quit_ends_at_once_and_leaves_no_file_behind(tmp_path):
    main = "import os\nx = 1\nopen('after.txt', 'w').write('ran on')\n"
    root = make_project(tmp_path, {"main.py": main}, {"main.py": [3]})
    before = sorted(p.relative_to(root).as_posix() for p in root.rglob("*"))
    s = Session(root)
    assert s.next_stop()["line"] == 3
    s.send("q")
    code, _ = s.finish()
    assert code == 0
    after = sorted(p.relative_to(root).as_posix() for p in root.rglob("*"))
    # Neither the rest of the program (after.txt) nor a compiled tracer in .kelo.
    assert after == before


def test_step_into_a_keyword_alias_call_lands_in_the_function_body(tmp_path):
    fun = (
        "import functools\n"
        "def _kelo_wrap(fn):\n"
        "    @functools.wraps(fn)\n"
        "    def _kelo_call(*args, **kwargs):\n"
        "        given = {k: v for k, v in kwargs.items()}\n"
        "        return fn(*args, **given)\n"
        "    return _kelo_call\n"
        "def set_text(name, text):\n"
        "    return name + text\n"
        "set_text = _kelo_wrap(set_text)\n"
    )
    main = "import Fun\nFun.set_text(name='Label1', text='x')\nprint('done')\n"
    root = make_project(tmp_path, {"main.py": main, "Fun.py": fun}, {"main.py": [2]})
    s = Session(root)
    assert s.next_stop()["line"] == 2
    s.send("s")
    stop = s.next_stop()
    assert (stop["file"], stop["func"], stop["line"]) == ("Fun.py", "set_text", 9)
    s.send("c")
    assert s.next_stop() is None
    assert s.finish()[0] == 0


def test_commands_are_trimmed_unknown_lines_ignored_and_end_of_input_runs_on(tmp_path):
    main = "def f():\n    a = 1\n    return a\nf()\nf()\nprint('end')\n"
    root = make_project(tmp_path, {"main.py": main}, {"main.py": [2], "other.py": [1]})
    s = Session(root)
    assert s.next_stop()["line"] == 2
    s.send("what")  # ignored: the tracer keeps waiting
    s.send("  C  ")
    assert s.next_stop()["line"] == 2  # the second call
    s.proc.stdin.close()
    assert s.next_stop() is None
    code, err = s.finish()
    assert code == 0, err
    assert s.output[-1] == "end"


def test_an_uncaught_error_prints_its_traceback_and_exit_stays_quiet(tmp_path):
    root = make_project(tmp_path, {"main.py": "print('a')\nraise ValueError('boom')\n"}, {})
    code, err = Session(root).finish()
    assert code == 0
    assert "ValueError: boom" in err
    root2 = make_project(tmp_path / "b", {"main.py": "import sys\nsys.exit(3)\n"}, {})
    code, err = Session(root2).finish()
    assert (code, err) == (0, "")


def test_variables_keep_order_skip_dunders_and_stop_at_sixty(tmp_path):
    sys.path.insert(0, RUNTIME)
    try:
        import kelo_debug
    finally:
        sys.path.remove(RUNTIME)

    class Frame:
        f_locals = {"__hidden": 1, **{f"v{i}": i for i in range(70)}}

    class Broken:
        def __repr__(self):
            raise RuntimeError

    shown = kelo_debug.variables(Frame)
    assert list(shown) == [f"v{i}" for i in range(59)]  # the dunder counts towards the 60
    Frame.f_locals = {"b": Broken()}
    assert kelo_debug.variables(Frame) == {"b": "<无法显示>"}


def stops_until_end(s, command="c"):
    """(file, line, vars) of every stop, answering each with `command`."""
    seen = []
    while True:
        stop = s.next_stop()
        if stop is None:
            return seen
        seen.append((stop["file"], stop["line"], stop["vars"]))
        s.send(command)


def test_continuing_runs_untraced_and_still_stops_at_the_next_breakpoint(tmp_path):
    # Nothing is traced until a breakpoint is reached, nor after "c": the program runs at its
    # plain speed in between, and the next pass over the breakpoint stops again.
    main = (
        "import sys\n"
        "import helper\n"
        "print('before', sys.gettrace())\n"
        "helper.f(1)\n"
        "print('after', sys.gettrace())\n"
        "helper.f(2)\n"
    )
    helper = "def f(x):\n    y = x * 10\n    return y\n"
    root = make_project(tmp_path, {"main.py": main, "helper.py": helper}, {"helper.py": [2]})
    s = Session(root)
    seen = stops_until_end(s)
    assert [(f, line, v["x"]) for f, line, v in seen] == [("helper.py", 2, "1"), ("helper.py", 2, "2")]
    assert s.finish()[0] == 0
    assert s.output[:2] == ["before None", "after None"]


def test_loop_headers_stop_on_every_pass(tmp_path):
    main = (
        "total = 0\n"
        "for i in range(3):\n"
        "    total += i\n"
        "n = 0\n"
        "while n < 2:\n"
        "    n += 1\n"
        "print(total, n)\n"
    )
    root = make_project(tmp_path, {"main.py": main}, {"main.py": [2, 5]})
    s = Session(root)
    seen = stops_until_end(s)
    assert [(line, v.get("i"), v.get("n")) for _, line, v in seen] == [
        (2, "0", None), (2, "1", None), (2, "2", None),
        (5, "2", "0"), (5, "2", "1"), (5, "2", "2"),
    ]
    assert s.finish()[0] == 0
    assert s.output == ["3 2"]


def test_stepping_onto_a_breakpoint_then_continuing_does_not_stop_there_twice(tmp_path):
    main = (
        "def f(i):\n"
        "    a = i\n"
        "    b = a + 1\n"
        "    return b\n"
        "for i in range(2):\n"
        "    f(i)\n"
    )
    root = make_project(tmp_path, {"main.py": main}, {"main.py": [2, 3]})
    s = Session(root)
    assert (s.next_stop()["line"]) == 2
    s.send("n")
    assert s.next_stop()["line"] == 3  # reached by stepping; its stop call must stay quiet
    s.send("c")
    stop = s.next_stop()
    assert (stop["line"], stop["vars"]["i"]) == (2, "1")
    s.send("c")
    stop = s.next_stop()
    assert (stop["line"], stop["vars"]["a"]) == (3, "1")
    s.send("c")
    assert s.next_stop() is None
    assert s.finish()[0] == 0


def test_breakpoint_files_keep_their_lines_and_leave_no_compiled_stop_calls(tmp_path):
    helper = (
        "def f(x):\n"
        "    '''Doc.'''\n"
        "    y = x + 1\n"
        "    if y > 1:\n"
        "        raise ValueError('big')\n"
        "    return y\n"
    )
    main = "import helper\nprint(helper.f(0), helper.f.__doc__)\nhelper.f(5)\n"
    root = make_project(tmp_path, {"main.py": main, "helper.py": helper}, {"helper.py": [2, 3, 5]})
    s = Session(root)
    seen = stops_until_end(s)
    assert [line for _, line, _ in seen] == [3, 3, 5]  # not on the docstring
    code, err = s.finish()
    assert code == 0
    assert "1 Doc." in s.output
    # The traceback names the user's own line.
    assert 'helper.py", line 5, in f' in err
    # A plain run afterwards knows nothing of the debugger.
    plain = subprocess.run([PYTHON, "main.py"], cwd=root, capture_output=True, text=True)
    assert "__kelo_bp__" not in plain.stderr
    assert 'helper.py", line 5, in f' in plain.stderr

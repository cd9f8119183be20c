#!/usr/bin/env python3
"""Start-up of a generated 100-widget form beside a hand-written tkinter script with the same
widgets. Both run with /usr/bin/python3 until their window is built and drawn once (the Tk main
loop is replaced by one `update()`), several times each; prints the medians and their ratio
(goal: at most 1.3) in wall time and in the CPU time of the Python process (steadier on a
shared machine; the X server's work is not in it). Asserts nothing.

Two settings: warm, as on a user's machine from the second start on (Python caches the byte code
of imported modules in __pycache__), and cold, with PYTHONDONTWRITEBYTECODE set so that every
start compiles Fun.py again (the first start, or a read-only folder). The two programs take turns,
so that a load that changes during the run weighs on both alike.

usage: form_startup.py BUILD_DIR [RUNS]   (needs a display: run under xvfb-run -a)
"""
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

PYTHON = "/usr/bin/python3"

# Replaces the main loop: draw once, report, leave.
RUNNER = r'''
import os, runpy, sys, tkinter
def mainloop(self, n=0):
    self._root().update()
    print("ready", flush=True)
tkinter.Misc.mainloop = mainloop
os.chdir(sys.argv[1]); sys.path.insert(0, sys.argv[1])
runpy.run_path(sys.argv[2], run_name="__main__")
'''


def hand_written(project):
    """A tkinter script a person would write for the same widgets: same types, texts, places."""
    form = project["forms"][0]
    out = [
        "import tkinter as tk",
        "from tkinter import ttk",
        "",
        "root = tk.Tk()",
        "root.title(%r)" % form.get("title", ""),
        "root.geometry('%dx%d')" % (form["width"], form["height"]),
        "ttk.Style(root).theme_use('clam')",
        "groups = {}",
        "def noop(*a):",
        "    pass",
    ]
    for w in form["widgets"]:
        t, n, p = w["type"], w["name"], w.get("props", {})
        text = p.get("text", t)
        make = {
            "Label": "tk.Label(root, text=%r)" % text,
            "Button": "tk.Button(root, text=%r, command=noop)" % text,
            "Entry": "ttk.Entry(root)",
            "Text": "tk.Text(root, wrap='word')",
            "CheckBox": "tk.Checkbutton(root, text=%r, variable=tk.BooleanVar(root))" % text,
            "RadioButton": "tk.Radiobutton(root, text=%r, value='1', variable=groups.setdefault(%r, tk.StringVar(root)))"
            % (text, p.get("group", n)),
            "ComboBox": "ttk.Combobox(root, values=['选项一', '选项二', '选项三'], state='readonly')",
            "ListBox": "tk.Listbox(root)",
            "ProgressBar": "ttk.Progressbar(root, maximum=100, value=40)",
            "Slider": "ttk.Scale(root, from_=0, to=100, variable=tk.DoubleVar(root, 50))",
            "SpinBox": "ttk.Spinbox(root, from_=0, to=100)",
            "TreeView": "ttk.Treeview(root, columns=('姓名', '年龄', '班级'), show='headings')",
            "Frame": "tk.Frame(root, bg='#f7f7f7')",
            "Canvas": "tk.Canvas(root, bg='#ffffff', highlightthickness=0)",
            "ToggleSwitch": "tk.Checkbutton(root, text=%r, indicatoron=False)" % text,
            "DatePicker": "ttk.Entry(root, justify='center')",
        }[t]
        out.append("%s = %s" % (n, make))
        if t == "ListBox":
            out.append("for item in ('选项一', '选项二', '选项三'): %s.insert('end', item)" % n)
        if t == "TreeView":
            out.append("for c in ('姓名', '年龄', '班级'): %s.heading(c, text=c)" % n)
        for key in w.get("events", {}):
            if not (t == "Button" and key == "click"):
                out.append("%s.bind('<Double-Button-1>', noop, add='+')" % n)
        out.append("%s.place(x=%d, y=%d, width=%d, height=%d)" % (n, w["x"], w["y"], w["w"], w["h"]))
    out.append("root.mainloop()")
    return "\n".join(out) + "\n"


def time_runs(programs, runs, cache):
    """Starts each (folder, script) `runs` times, taking turns, so that both see the same load of a
    shared machine; answers ([wall], [CPU]) per program."""
    env = dict(os.environ)
    env.pop("PYTHONDONTWRITEBYTECODE", None)
    env.pop("PYTHONPYCACHEPREFIX", None)
    if not cache:
        env["PYTHONDONTWRITEBYTECODE"] = "1"
    results = [([], []) for _ in programs]
    for i in range(runs + 1):  # the first round compiles (and with `cache` keeps the byte code)
        for (folder, script), (times, cpu) in zip(programs, results):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.perf_counter()
            out = subprocess.run([PYTHON, "-c", RUNNER, folder, script], capture_output=True, text=True,
                                 timeout=60, env=env)
            elapsed = time.perf_counter() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            if "ready" not in out.stdout:
                raise RuntimeError("%s did not start:\n%s" % (script, out.stderr))
            if i:
                times.append(elapsed)
                cpu.append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    return results


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    with tempfile.TemporaryDirectory() as tmp:
        generated = os.path.join(tmp, "generated")
        subprocess.run([os.path.join(build, "bench", "codegen_bench"), "--write-project=" + generated], check=True)
        with open(os.path.join(generated, "project.kelo.json"), encoding="utf-8") as f:
            project = json.load(f)
        hand = os.path.join(tmp, "hand")
        os.makedirs(hand)
        with open(os.path.join(hand, "hand.py"), "w", encoding="utf-8") as f:
            f.write(hand_written(project))
        print("widgets on the form: %d" % len(project["forms"][0]["widgets"]))
        # Cold first: the folders have no __pycache__ yet (the standard library's own byte code,
        # installed with Python, is used in both settings).
        for label, cache in (("cold (no byte code cache)", False), ("warm (byte code cached)", True)):
            (gen_times, gen_cpu), (hand_times, hand_cpu) = time_runs(
                [(generated, "main.py"), (hand, "hand.py")], runs, cache)
            gen, hand_median = statistics.median(gen_times), statistics.median(hand_times)
            print("%s:" % label)
            print("  generated project: %.1f ms wall (min %.1f), %.1f ms CPU"
                  % (gen * 1000, min(gen_times) * 1000, statistics.median(gen_cpu) * 1000))
            print("  hand-written:      %.1f ms wall (min %.1f), %.1f ms CPU"
                  % (hand_median * 1000, min(hand_times) * 1000, statistics.median(hand_cpu) * 1000))
            print("  ratio generated / hand: %.2f wall, %.2f CPU  (goal <= 1.3)"
                  % (gen / hand_median, statistics.median(gen_cpu) / statistics.median(hand_cpu)))


if __name__ == "__main__":
    main()

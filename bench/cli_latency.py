#!/usr/bin/env python3
"""Latency of `kelo widget add` and `kelo save` on a project of 20 forms x 100 widgets, beside
copying the project file with `cp`, as ratios. Each `kelo` call is a whole process: it opens the
project, changes it, generates what changed and writes it. A save takes the modules of unchanged
forms from disk when the build record (.kelo-build.json) says they are current; the last line shows
the same edit with that record removed first, when every form module is generated again.
Prints figures; asserts nothing.

usage: cli_latency.py PATH/TO/kelo [RUNS]
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FORMS = 20
WIDGETS = 100
TYPES = ["Label", "Button", "Entry", "Text", "CheckBox", "ComboBox", "ListBox", "Frame", "ProgressBar", "TreeView"]


def build_project(kelo, parent):
    """Makes the project through the command line itself: a blank project, then one batch per form
    (form.add and its 100 widgets), saved once per batch."""
    subprocess.run([kelo, "new", os.path.join(parent, "Big")], check=True, stdout=subprocess.DEVNULL)
    project = os.path.join(parent, "Big")
    for f in range(FORMS):
        ops = [] if f == 0 else [{"cmd": "form.add", "name": f"Form{f + 1}"}]
        for w in range(WIDGETS):
            ops.append({"cmd": "widget.add", "form": f"Form{f + 1}", "type": TYPES[w % len(TYPES)],
                        "x": 10 + (w % 10) * 85, "y": 10 + (w // 10) * 55, "w": 80, "h": 40})
        done = subprocess.run([kelo, "batch", "--json", "-", "--dir", project], input=json.dumps(ops).encode(),
                              stdout=subprocess.PIPE, check=True)
        if not json.loads(done.stdout)["data"]["ok"]:
            raise RuntimeError(done.stdout[:400])
    return project


def median_ms(argv, runs, cwd, before=None):
    times = []
    for _ in range(runs):
        if before:
            before()
        start = time.perf_counter()
        subprocess.run(argv, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def main():
    kelo = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    work = tempfile.mkdtemp(prefix="kelo_bench_")
    try:
        started = time.perf_counter()
        project = build_project(kelo, work)
        built_s = time.perf_counter() - started
        project_file = os.path.join(project, "project.kelo.json")
        size_kib = os.path.getsize(project_file) / 1024
        files = len(os.listdir(project))
        cp_ms = median_ms(["cp", project_file, os.path.join(work, "copy.json")], runs, project)
        add_ms = median_ms([kelo, "widget", "add", "--type", "Label", "--form", "Form10", "--x", "5", "--y", "5"],
                           runs, project)
        save_ms = median_ms([kelo, "save"], runs, project)
        preview_ms = median_ms([kelo, "widget", "add", "--type", "Label", "--form", "Form10", "--no-save"], runs,
                               project)
        record = os.path.join(project, ".kelo-build.json")
        full_ms = median_ms([kelo, "widget", "add", "--type", "Label", "--form", "Form10", "--x", "5", "--y", "5"],
                            runs, project, before=lambda: os.path.exists(record) and os.remove(record))
        print(f"project: {FORMS} forms x {WIDGETS} widgets, project.kelo.json {size_kib:.0f} KiB, "
              f"{files} entries in the folder (built in {built_s:.1f} s)")
        print(f"median of {runs} runs, each a new process:")
        print(f"  cp project.kelo.json        {cp_ms:8.1f} ms   1.0x")
        print(f"  kelo widget add             {add_ms:8.1f} ms  {add_ms / cp_ms:5.1f}x   (goal <= 5x)")
        print(f"  kelo widget add --no-save   {preview_ms:8.1f} ms  {preview_ms / cp_ms:5.1f}x")
        print(f"  kelo save                   {save_ms:8.1f} ms  {save_ms / cp_ms:5.1f}x")
        print(f"  kelo widget add, no record  {full_ms:8.1f} ms  {full_ms / cp_ms:5.1f}x   (every form generated)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Start-up of kelo-studio to "UI ready" beside a bare WebKitGTK window that loads an empty page,
and the idle memory of kelo-studio with its web processes. Prints figures; asserts nothing.

usage: startup.py BUILD_DIR [RUNS]   (needs a display: run under xvfb-run)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def time_to_ready(argv, env):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    try:
        for line in proc.stdout:
            if line.startswith(b"UI ready"):
                return time.perf_counter() - start, proc
        raise RuntimeError(f"{argv[0]} never reported ready")
    except BaseException:
        proc.kill()
        raise


def tree_rss_kib(root_pid):
    """Resident memory of a process and all its descendants."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(pid))
        except OSError:
            continue
    total, todo, names = 0, [root_pid], []
    while todo:
        pid = todo.pop()
        try:
            with open(f"/proc/{pid}/status") as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
            total += int(status.get("VmRSS", "0 kB").split()[0])
            names.append(status["Name"].strip())
        except OSError:
            pass
        todo.extend(children.get(pid, []))
    return total, names


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    studio = os.path.join(build, "kelo-studio")
    bare = os.path.join(build, "bench", "bare_webview")
    results = {"kelo-studio": [], "bare web view": []}
    rss = None
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home, KELO_REPORT_READY="1")
        for i in range(runs + 1):  # the first round warms the disk cache and is not counted
            for name, argv in (("bare web view", [bare]), ("kelo-studio", [studio])):
                seconds, proc = time_to_ready(argv, env)
                if i > 0:
                    results[name].append(seconds)
                if name == "kelo-studio" and i == runs:
                    time.sleep(3)
                    rss = tree_rss_kib(proc.pid)
                stop(proc)
    s = statistics.median(results["kelo-studio"])
    b = statistics.median(results["bare web view"])
    print(f"start-up to UI ready, median of {runs}:")
    print(f"  kelo-studio     {s * 1000:7.0f} ms")
    print(f"  bare web view   {b * 1000:7.0f} ms")
    print(f"  ratio           {s / b:7.2f}  (goal < 1.5)")
    if rss:
        print(f"idle RSS of kelo-studio and its web processes: {rss[0] / 1024:.0f} MiB ({', '.join(rss[1])})")


if __name__ == "__main__":
    main()

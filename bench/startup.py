#!/usr/bin/env python3
"""Start-up of kelo-studio until its launcher is rendered ("UI ready") beside a bare WebKitGTK
window that loads an empty page, and the idle memory (PSS, with the web processes) of
kelo-studio with a project open in the editor beside the bare web view. Prints figures; asserts
nothing.

usage: startup.py BUILD_DIR [RUNS]   (needs a display: run under xvfb-run)
"""
import os
import shutil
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


def tree_memory_kib(root_pid):
    """PSS and RSS of a process and all its descendants, and each one's name with its PSS in MiB."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(pid))
        except OSError:
            continue
    pss = rss = 0
    todo, names = [root_pid], []
    while todo:
        pid = todo.pop()
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                rollup = dict(line.split(":", 1) for line in f if ":" in line and not line.startswith("0"))
            own = int(rollup.get("Pss", "0 kB").split()[0])
            pss += own
            rss += int(rollup.get("Rss", "0 kB").split()[0])
            with open(f"/proc/{pid}/comm") as f:
                names.append(f"{f.read().strip()} {own / 1024:.0f}")
        except OSError:
            pass
        todo.extend(children.get(pid, []))
    return pss, rss, names


def wait_for_title(fragment, timeout=90.0):
    """Waits until a window whose title holds `fragment` exists (the editor sets it once drawn)."""
    end = time.perf_counter() + timeout
    while time.perf_counter() < end:
        found = subprocess.run(["xdotool", "search", "--name", fragment], capture_output=True)
        if found.returncode == 0 and found.stdout.strip():
            return True
        time.sleep(0.1)
    return False


def idle_memory(argv, env, ready_title=None, settle=3.0):
    """PSS/RSS of `argv` and its children, `settle` seconds after it is ready."""
    _, proc = time_to_ready(argv, env)
    try:
        if ready_title and not wait_for_title(ready_title):
            raise RuntimeError(f"{argv[0]}: no window titled {ready_title!r}")
        time.sleep(settle)
        return tree_memory_kib(proc.pid)
    finally:
        stop(proc)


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
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home, KELO_REPORT_READY="1")
        for i in range(runs + 1):  # the first round warms the disk cache and is not counted
            for name, argv in (("bare web view", [bare]), ("kelo-studio", [studio])):
                seconds, proc = time_to_ready(argv, env)
                if i > 0:
                    results[name].append(seconds)
                stop(proc)
        s = statistics.median(results["kelo-studio"])
        b = statistics.median(results["bare web view"])
        print(f"start-up until the launcher is rendered, median of {runs}:")
        print(f"  kelo-studio     {s * 1000:7.0f} ms")
        print(f"  bare web view   {b * 1000:7.0f} ms")
        print(f"  ratio           {s / b:7.2f}  (goal <= 1.1)")

        project = os.path.join(home, "MemBench")
        subprocess.run([os.path.join(build, "kelo"), "new", project], check=True, capture_output=True)
        if shutil.which("xdotool") is None:
            print("idle memory: skipped (xdotool is needed to see the editor's window title)")
            return
        kelo = idle_memory([studio, project], env, ready_title="MemBench")
        floor = idle_memory([bare], env)
        # The studio's window paints without GL compositing; the same bare view painting that way
        # shows what the page itself costs.
        flat = idle_memory([bare, "--no-compositing"], env)
        print("idle memory 3 s after ready (the process and its web processes):")
        print(f"  kelo-studio, project open  PSS {kelo[0] / 1024:6.0f} MiB  RSS {kelo[1] / 1024:6.0f} MiB  ({', '.join(kelo[2])})")
        print(f"  bare web view              PSS {floor[0] / 1024:6.0f} MiB  RSS {floor[1] / 1024:6.0f} MiB  ({', '.join(floor[2])})")
        print(f"  bare web view, no GL       PSS {flat[0] / 1024:6.0f} MiB  RSS {flat[1] / 1024:6.0f} MiB  ({', '.join(flat[2])})")
        print(f"  PSS ratio                  {kelo[0] / floor[0]:6.2f}  (goal <= 1.3; {kelo[0] / flat[0]:.2f} against the bare view without GL)")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Start-up of kelo-studio until its launcher is rendered ("UI ready") beside a bare WebKitGTK
window that loads an empty page, and the idle memory (PSS, with the web processes) of
kelo-studio with a project open in the editor beside the bare web view. Prints figures; asserts
nothing.

usage: startup.py BUILD_DIR [RUNS] [--memory-only]   (needs a display: run under xvfb-run)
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


def window_size(title):
    """The size ("WxH") of the window whose title holds `title`, or None."""
    found = subprocess.run(["xdotool", "search", "--name", title, "getwindowgeometry"], capture_output=True, text=True)
    sizes = [line.split()[1] for line in found.stdout.splitlines() if line.strip().startswith("Geometry:")]
    return sizes[0] if sizes else None


def idle_memory(argv, env, ready_title=None, settle=3.0):
    """PSS/RSS of `argv` and its children, `settle` seconds after it is ready (and the size of
    the window titled `ready_title`)."""
    _, proc = time_to_ready(argv, env)
    try:
        if ready_title and not wait_for_title(ready_title):
            raise RuntimeError(f"{argv[0]}: no window titled {ready_title!r}")
        time.sleep(settle)
        return tree_memory_kib(proc.pid) + ((window_size(ready_title) if ready_title else None),)
    finally:
        stop(proc)


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def memory_rounds(studio, bare, project, env, runs):
    """Median idle PSS/RSS (KiB) of each set-up over `runs` rounds taken back to back, and the
    per-process PSS of the last round."""
    setups = {
        "kelo-studio, project open, composited": ([studio, project], dict(env, KELO_GPU="1"), "MemBench"),
        "kelo-studio, project open, no GL": ([studio, project], dict(env, KELO_GPU="0"), "MemBench"),
        "bare web view, composited": ([bare], env, None),
        "bare web view, no GL": ([bare, "--no-compositing"], env, None),
    }
    taken = {name: [] for name in setups}
    taken["bare web view, no GL, the editor's window size"] = []
    for _ in range(runs):
        for name, (argv, setup_env, title) in setups.items():
            taken[name].append(idle_memory(argv, setup_env, ready_title=title))
        # The bare view's window is smaller than the editor's, and a window's surfaces grow with
        # it: the floor at the editor's size shows how much of the difference is size alone.
        size = taken["kelo-studio, project open, no GL"][-1][3] or "1520x940"
        taken["bare web view, no GL, the editor's window size"].append(
            idle_memory([bare, "--no-compositing", f"--size={size}"], env))
    return {
        name: (
            statistics.median(m[0] for m in rows),
            statistics.median(m[1] for m in rows),
            rows[-1][2],
        )
        for name, rows in taken.items()
    }


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    memory_only = "--memory-only" in sys.argv[1:]
    build = args[0] if args else "build"
    runs = int(args[1]) if len(args) > 1 else 5
    studio = os.path.join(build, "kelo-studio")
    bare = os.path.join(build, "bench", "bare_webview")
    results = {"kelo-studio": [], "bare web view": []}
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home, KELO_REPORT_READY="1")
        env.pop("KELO_GPU", None)
        for i in range(0 if memory_only else runs + 1):  # the first round warms the disk cache and is not counted
            for name, argv in (("bare web view", [bare]), ("kelo-studio", [studio])):
                seconds, proc = time_to_ready(argv, env)
                if i > 0:
                    results[name].append(seconds)
                stop(proc)
        if not memory_only:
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
        # kelo-studio in both painting modes (KELO_GPU=1 composites with GL, KELO_GPU=0 paints
        # on the CPU) against the bare web view painting the same way: like with like.
        mem = memory_rounds(studio, bare, project, env, runs)
        print(f"idle memory 3 s after ready (the process and its web processes), median of {runs}:")
        for name, (pss, rss, names) in mem.items():
            print(f"  {name:48s} PSS {pss / 1024:6.0f} MiB  RSS {rss / 1024:6.0f} MiB  ({', '.join(names)})")
        gl = mem["kelo-studio, project open, composited"][0] / mem["bare web view, composited"][0]
        flat = mem["kelo-studio, project open, no GL"][0] / mem["bare web view, no GL"][0]
        print(f"  PSS ratio, composited against composited {gl:6.2f}  (goal <= 1.3)")
        print(f"  PSS ratio, no GL against no GL           {flat:6.2f}  (goal <= 1.3)")
        print(f"  PSS ratio, no GL against composited      "
              f"{mem['kelo-studio, project open, no GL'][0] / mem['bare web view, composited'][0]:6.2f}")
        same = mem["bare web view, no GL, the editor's window size"][0]
        print(f"  PSS ratio, no GL, floor at the editor's window size "
              f"{mem['kelo-studio, project open, no GL'][0] / same:6.2f}")


if __name__ == "__main__":
    main()

"""A CPU-bound program under the debugger against a plain run.

Usage: /usr/bin/python3 bench/debug_overhead.py [rounds]

Prints the median wall time of each case and its ratio to the plain run:
  plain          python main.py
  bp-not-run     the debug entry, a breakpoint in a module the program never imports
  bp-not-called  the debug entry, a breakpoint in an imported module's function never called
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RUNTIME = os.path.join(HERE, "..", "runtime")
PYTHON = "/usr/bin/python3"

PROGRAM = """\
import {imports}

def collatz(n):
    steps = 0
    while n != 1:
        n = n // 2 if n % 2 == 0 else 3 * n + 1
        steps += 1
    return steps

def primes(limit):
    found = []
    for n in range(2, limit):
        if all(n % p for p in found if p * p <= n):
            found.append(n)
    return found

best = max(range(1, 60000), key=collatz)
print(best, len(primes(30000)))
"""

HELPER = "def unused(x):\n    y = x * 2\n    return y\n"


def project(root, imports, breakpoints):
    os.makedirs(os.path.join(root, ".kelo"))
    for name in ("kelo_debug.py", "debug_main.py"):
        shutil.copy(os.path.join(RUNTIME, name), os.path.join(root, ".kelo", name))
    with open(os.path.join(root, ".kelo", "breakpoints.json"), "w", encoding="utf-8") as f:
        json.dump(breakpoints, f, indent=2)
    with open(os.path.join(root, "main.py"), "w", encoding="utf-8") as f:
        f.write(PROGRAM.format(imports=imports))
    for name in ("never_run.py", "imported.py"):
        with open(os.path.join(root, name), "w", encoding="utf-8") as f:
            f.write(HELPER)
    return root


def timed(argv, cwd):
    start = time.perf_counter()
    subprocess.run(argv, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    with tempfile.TemporaryDirectory() as tmp:
        a = project(os.path.join(tmp, "a"), "os", {"never_run.py": [2]})
        b = project(os.path.join(tmp, "b"), "imported", {"imported.py": [2]})
        cases = [
            ("plain", [PYTHON, "main.py"], a),
            ("bp-not-run", [PYTHON, ".kelo/debug_main.py"], a),
            ("bp-not-called", [PYTHON, ".kelo/debug_main.py"], b),
        ]
        times = {name: [] for name, _, _ in cases}
        for _ in range(rounds):
            for name, argv, cwd in cases:
                times[name].append(timed(argv, cwd))
    base = statistics.median(times["plain"])
    for name, _, _ in cases:
        median = statistics.median(times[name])
        print(f"{name:14s} {median * 1000:8.0f} ms   {median / base:5.2f}x")


if __name__ == "__main__":
    main()

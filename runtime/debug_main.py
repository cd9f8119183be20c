# -*- coding: utf-8 -*-
# Kelo 调试入口（运行时自动生成）：加载断点并运行 main.py
import json
import os
import runpy
import sys
import traceback

_here = os.path.dirname(os.path.abspath(__file__))
_project = os.path.dirname(_here)


def _breakpoints():
    try:
        with open(os.path.join(_here, "breakpoints.json"), encoding="utf-8") as f:
            table = json.load(f)
    except (OSError, ValueError):
        return {}
    return table if isinstance(table, dict) else {}


def main():
    for folder in (_here, _project):
        while folder in sys.path:
            sys.path.remove(folder)
    sys.path[0:0] = [_project, _here]
    os.chdir(_project)
    # The tracer leaves no compiled copy of itself in .kelo.
    keep = sys.dont_write_bytecode
    sys.dont_write_bytecode = True
    import kelo_debug
    sys.dont_write_bytecode = keep

    entry = os.path.join(_project, "main.py")
    sys.argv = [entry] + sys.argv[1:]
    kelo_debug.start(_breakpoints(), entry)
    try:
        runpy.run_path(entry, run_name="__main__")
    except SystemExit:
        pass
    except BaseException:
        traceback.print_exc()
    finally:
        kelo_debug.stop()


if __name__ == "__main__":
    main()

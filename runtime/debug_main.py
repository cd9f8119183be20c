# -*- coding: utf-8 -*-
# Kelo 调试入口（运行时自动生成）：加载断点并运行 main.py
import builtins
import json
import os
import sys
import traceback
import types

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
    kelo_debug.start(_breakpoints())
    main_module = types.ModuleType("__main__")
    main_module.__dict__.update(__file__=entry, __cached__=None, __loader__=None,
                                __package__=None, __spec__=None, __builtins__=builtins)
    kelo_debug.prepare(main_module.__dict__)
    saved = sys.modules.get("__main__")
    sys.modules["__main__"] = main_module
    try:
        exec(kelo_debug.compile_file(entry), main_module.__dict__)
    except SystemExit:
        pass
    except BaseException:
        traceback.print_exc()
    finally:
        kelo_debug.stop()
        sys.modules["__main__"] = saved


if __name__ == "__main__":
    main()

"""Starts a generated project the way `python main.py` does, with the Tk main loop replaced so
that the window closes once every form is built: the entry form by main.py, the other forms
through their open_ functions. Exceptions, including those Tk reports from callbacks, make the
exit code 1.

usage: run_generated.py PROJECT_DIR [EXPECTED_TEXTS_JSON]
The optional JSON maps widget names to the text the built widget must show."""
import glob
import importlib
import json
import os
import runpy
import sys
import tkinter
import traceback

project = os.path.abspath(sys.argv[1])
expected = json.loads(open(sys.argv[2], encoding="utf-8").read()) if len(sys.argv) > 2 else {}
errors = []


def report(self, exc, value, tb):
    errors.append("".join(traceback.format_exception(exc, value, tb)))


tkinter.Tk.report_callback_exception = report
original_mainloop = tkinter.Misc.mainloop


def check_texts():
    import Fun
    for name, text in expected.items():
        widget = Fun.get(name)
        if widget is None:
            errors.append("%s is not registered" % name)
            continue
        shown = widget.get("1.0", "end-1c") if isinstance(widget, tkinter.Text) else widget.cget("text")
        if shown != text:
            errors.append("%s shows %r, expected %r" % (name, shown, text))


def mainloop(self, n=0):
    root = self._root()
    root.update()
    for path in sorted(glob.glob(os.path.join(project, "*.py"))):
        module = os.path.splitext(os.path.basename(path))[0]
        if not os.path.exists(os.path.join(project, module + "_cmd.py")):
            continue
        loaded = importlib.import_module(module)
        for name in sorted(dir(loaded)):
            if name.startswith("open_"):
                getattr(loaded, name)()
    root.update()
    check_texts()
    root.after(300, root.destroy)
    original_mainloop(self, n)


tkinter.Misc.mainloop = mainloop
os.chdir(project)
sys.path.insert(0, project)
try:
    runpy.run_path("main.py", run_name="__main__")
except Exception:
    errors.append(traceback.format_exc())
for error in errors:
    print("ERROR:", error, file=sys.stderr)
print("built" if not errors else "failed")
sys.exit(1 if errors else 0)

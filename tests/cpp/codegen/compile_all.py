"""Compiles every .py file below a folder; prints each failure and exits 1 when there is one."""
import pathlib
import sys

failed = 0
for path in sorted(pathlib.Path(sys.argv[1]).rglob("*.py")):
    try:
        compile(path.read_bytes(), str(path), "exec", dont_inherit=True)
    except (SyntaxError, ValueError) as error:
        failed += 1
        print("%s: %s" % (path.name, error))
sys.exit(1 if failed else 0)

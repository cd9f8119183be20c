# Compiles each Python text it is given, without running it, and reports the first syntax
# error of each: reads {"rel": "text", ...} as JSON on standard input and writes a JSON list of
# {"rel", "line", "col", "msg"} on standard output.
import json
import sys

texts = json.loads(sys.stdin.buffer.read().decode("utf-8"))
found = []
for rel, text in texts.items():
    try:
        compile(text, rel, "exec", dont_inherit=True)
    except SyntaxError as e:
        found.append({"rel": rel, "line": e.lineno or 0, "col": e.offset or 0, "msg": e.msg or str(e)})
    except ValueError as e:
        found.append({"rel": rel, "line": 0, "col": 0, "msg": str(e)})
sys.stdout.write(json.dumps(found, ensure_ascii=False))

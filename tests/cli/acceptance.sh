#!/usr/bin/env bash
# The command line end to end, as a user drives it: a project from the login template, a button
# added and bound, saved and started with the system Python under Xvfb; the template's handlers
# run against the generated forms; `check` finds a handler naming a missing widget; a failing
# batch leaves the folder byte for byte as it was. Also: the calculator template computes, and
# every generated Python file of every template compiles.
set -euo pipefail
kelo="${1:?usage: acceptance.sh path/to/kelo}"
kelo="$(cd "$(dirname "$kelo")" && pwd)/$(basename "$kelo")"
python=/usr/bin/python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "acceptance: FAIL: $*"; exit 1; }
field() { "$python" -c 'import json,sys; d=json.load(sys.stdin); print(eval(sys.argv[1], {"d": d}))' "$1"; }
xrun() { if [[ -n "${DISPLAY:-}" ]]; then "$@"; else xvfb-run -a "$@"; fi; }
digest() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

cd "$work"
[[ "$("$kelo" new Demo --template login | field 'd["ok"]')" == True ]] || fail "new"
cd Demo
[[ "$("$kelo" widget add --type Button --text 确定 | field 'd["data"]["name"]')" == Button3 ]] || fail "widget add"
[[ "$("$kelo" event bind --widget Button3 --key click | field 'd["data"]["fn"]')" == Button3_click ]] || fail "event bind"
[[ "$("$kelo" save | field 'd["ok"]')" == True ]] || fail "save"
grep -q "def Button3_click" Demo_cmd.py || fail "no stub for the new binding"

# The program starts and keeps running until the time limit stops it; the exit status says the
# program did not end by itself.
status=0
out="$(xrun "$kelo" run --timeout 5)" || status=$?
[[ $status -eq 1 ]] || fail "run stopped by the time limit exits $status"
[[ "$(field 'd["data"].get("timeout")' <<<"$out")" == True ]] || fail "the program did not keep running: $out"
[[ "$(field 'd["data"]["stderr"]' <<<"$out")" == "" ]] || fail "the program wrote errors: $out"

# The login handlers against the generated form (message boxes replaced, no main loop).
"$kelo" file write --rel probe_login.py --from - >/dev/null <<'PY'
import tkinter as tk
import Fun, theme
import Demo
import Demo_cmd
Fun.info = Fun.error = lambda *a, **k: None
root = tk.Tk()
Fun.root = root
theme.apply(root)
Demo.build_form1(root)
root.update()
print("BUTTON3=" + Fun.get_text("Button3"))
Demo_cmd.Button1_click()
print("EMPTY=" + Fun.get_text("Label4"))
Fun.set_text("Entry1", "amy"); Fun.set_text("Entry2", "000000")
Demo_cmd.Button1_click()
print("WRONG=" + Fun.get_text("Label4"))
Fun.set_text("Entry2", "123456")
Demo_cmd.Button1_click()
print("RIGHT=" + Fun.get_text("Label4"))
root.destroy()
PY
out="$(xrun "$kelo" run --entry probe_login.py --timeout 30 --no-save)"
stdout="$(field 'd["data"]["stdout"]' <<<"$out")"
grep -q "^BUTTON3=确定$" <<<"$stdout" || fail "Button3 text: $out"
grep -q "^EMPTY=请填写账号和密码$" <<<"$stdout" || fail "empty fields: $out"
grep -q "^WRONG=账号或密码不对" <<<"$stdout" || fail "wrong password: $out"
grep -q "^RIGHT=$" <<<"$stdout" || fail "right password: $out"

# check: a handler that names a widget the project does not have.
"$kelo" file write --rel Demo_cmd.py --append --content $'\n\ndef later(event=None):\n    Fun.set_text("Label9", "x")\n' >/dev/null
out="$("$kelo" check)"
[[ "$(field '[w["code"] for w in d["data"]["warnings"]]' <<<"$out")" == "['REF_MISSING']" ]] || fail "check: $out"
grep -q "Label9" <<<"$out" || fail "check does not name Label9: $out"

# check: a handler file with a syntax error is an error naming the file, the line and Python's
# message; the exit status says the check failed.
cp Demo_cmd.py Demo_cmd.py.keep
printf '\n\ndef broken(:\n    pass\n' >> Demo_cmd.py
line="$(grep -n 'def broken' Demo_cmd.py | cut -d: -f1)"
status=0
out="$("$kelo" check)" || status=$?
[[ $status -eq 1 ]] || fail "check with a syntax error exits $status"
[[ "$(field '[(e["code"], e["file"], e["line"]) for e in d["data"]["errors"]]' <<<"$out")" == "[('SYNTAX', 'Demo_cmd.py', $line)]" ]] || fail "check syntax: $out"
mv Demo_cmd.py.keep Demo_cmd.py

# run: the exit status follows the program (0 when it ended with 0, 1 when it crashed).
"$kelo" file write --rel ok_prog.py --content 'print("fine")' >/dev/null
"$kelo" file write --rel bad_prog.py --content 'raise SystemExit(3)' >/dev/null
"$kelo" run --entry ok_prog.py --no-save >/dev/null || fail "run of a program that exits 0"
status=0
out="$("$kelo" run --entry bad_prog.py --no-save)" || status=$?
[[ $status -eq 1 && "$(field 'd["ok"], d["data"]["exit"]' <<<"$out")" == "(True, 3)" ]] || fail "run of a failing program: $status $out"

# help: plain text with --text, the JSON envelope when piped; common flags before the command.
"$kelo" --lang en help fun set_text --text | grep -q "^Example: Fun.set_text" || fail "help fun as text"
[[ "$("$kelo" help | field 'd["ok"]')" == True ]] || fail "piped help is not the envelope"
[[ "$("$kelo" --dir "$work/Demo" info | field 'd["data"]["name"]')" == Demo ]] || fail "--dir before the command"

# The language chosen in the user's settings sticks for a plain save, without --lang.
mkdir -p "$work/config/com.kelo.designer"
echo '{"language": "en"}' > "$work/config/com.kelo.designer/config.json"
(cd "$work" && XDG_CONFIG_HOME="$work/config" "$kelo" new English >/dev/null && cd English &&
  XDG_CONFIG_HOME="$work/config" "$kelo" widget add --type Button >/dev/null &&
  XDG_CONFIG_HOME="$work/config" "$kelo" save >/dev/null) || fail "English project"
grep -q "# Generated by Kelo" "$work/English/English.py" || fail "settings language not used"
grep -q 'text="Button"' "$work/English/English.py" || fail "default text not English"

# A batch whose second element fails changes nothing on disk.
before="$(digest .)"
out="$("$kelo" batch --json '[{"cmd":"form.add","name":"Second"},{"cmd":"widget.add","type":"Nope"},{"cmd":"file.write","rel":"x.txt","content":"x"}]')" && fail "a failed batch exits 0"
[[ "$(field 'd["data"]["failed"]' <<<"$out")" == 1 ]] || fail "batch: $out"
[[ "$(digest .)" == "$before" ]] || fail "the failed batch changed the folder"

# The calculator template computes.
cd "$work"
"$kelo" new Calc --template calc >/dev/null
cd Calc
"$kelo" file write --rel probe_calc.py --from - >/dev/null <<'PY'
import tkinter as tk
import Fun, theme
import Calc
import Calc_cmd as c
root = tk.Tk()
Fun.root = root
theme.apply(root)
Calc.build_form1(root)
for key in "12+3*2=":
    c.press(key)
print("CHAIN=" + Fun.get_text("Entry1"))
for key in "C7/0=":
    c.press(key)
print("DIV0=" + Fun.get_text("Entry1"))
c.Button13_click()
c.Button4_click()
print("CLEAR=" + Fun.get_text("Entry1"))
root.destroy()
PY
out="$(xrun "$kelo" run --entry probe_calc.py --timeout 30)"
stdout="$(field 'd["data"]["stdout"]' <<<"$out")"
grep -q "^CHAIN=30$" <<<"$stdout" || fail "calculator chain: $out"
grep -q "^DIV0=错误$" <<<"$stdout" || fail "calculator division by zero: $out"
grep -q "^CLEAR=0$" <<<"$stdout" || fail "calculator clear: $out"

# Every template: its Python files compile.
cd "$work"
for tpl in $("$kelo" template list | field '" ".join(t["id"] for t in d["data"]["templates"])'); do
  "$kelo" new "tpl_$tpl" --template "$tpl" >/dev/null || fail "new --template $tpl"
  mapfile -t sources < <(find "tpl_$tpl" -name '*.py')
  [[ ${#sources[@]} -eq 0 ]] && continue
  "$python" -m py_compile "${sources[@]}" || fail "$tpl: a Python file does not compile"
done
echo "acceptance: ok"

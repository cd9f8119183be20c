#!/usr/bin/env bash
# Window test, run under Xvfb: kelo-studio opens its window with the right title and size, the
# page boots through the web-view bridge (it calls load_config, draws, then reveal_window, which
# prints "UI ready"), and a screenshot shows a drawn page. Then a project folder named on the
# command line opens straight into the editor. Last, the learner's whole session (frontend/tests/window).
set -euo pipefail
studio="${1:?usage: run.sh path/to/kelo-studio}"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "window test: FAIL: $*"; exit 1; }

XDG_CONFIG_HOME="$work/config" KELO_REPORT_READY=1 "$studio" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 1 200); do
  grep -q '^UI ready' "$work/out" && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/err"; fail "kelo-studio exited"; }
  sleep 0.1
done
grep -q '^UI ready' "$work/out" || { cat "$work/err"; fail "the page never reported ready"; }

title="Kelo · 让每一个 Python 创意，都成为真正的应用"
wid="$(xdotool search --sync --onlyvisible --name "^${title}\$" | head -1)"
[[ -n "$wid" ]] || fail "no visible window titled $title"
for _ in $(seq 1 30); do
  geometry="$(xdotool getwindowgeometry "$wid")"
  grep -q "Geometry: 980x680" <<<"$geometry" && break
  sleep 0.1
done
echo "$geometry"
grep -q "Geometry: 980x680" <<<"$geometry" || fail "the launcher window is not 980x680"

sleep 1
shot="${KELO_SCREENSHOT:-$work/window.png}"
import -window root "$shot"
spread="$(convert "$shot" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
echo "screenshot $shot, grey spread $spread"
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "the screenshot is blank"

# The language switch in the window's top-right corner saves through the bridge (250 ms later).
xdotool mousemove --window "$wid" 934 31 click 1
for _ in $(seq 1 50); do
  grep -q '"language": "en"' "$work/config/com.kelo.designer/config.json" 2>/dev/null && break
  sleep 0.1
done
grep -q '"language": "en"' "$work/config/com.kelo.designer/config.json" 2>/dev/null ||
  fail "clicking EN did not save the language"
kill "$pid"
wait "$pid" 2>/dev/null || true

# A project named on the command line opens in the editor, its name in the title.
kelo="$(dirname "$studio")/kelo"
"$kelo" new "$work/Greeter" --template login >/dev/null || fail "kelo new failed"
XDG_CONFIG_HOME="$work/config" KELO_REPORT_READY=1 "$studio" "$work/Greeter" >"$work/out2" 2>"$work/err2" &
pid=$!
editor_title="Kelo - Greeter · Turn every Python idea into a real app"
wid="$(timeout 60 xdotool search --sync --onlyvisible --name "^${editor_title}\$" | head -1)" || true
[[ -n "$wid" ]] || { xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed "s/^/visible window: /"; cat "$work/out2"; }
[[ -n "$wid" ]] || { cat "$work/err2"; fail "the project did not open in the editor"; }
# The page retitles the window once the editor has painted; the window then resizes to the
# editor's size and repaints.
sleep 2
shot="${KELO_EDITOR_SCREENSHOT:-$work/editor.png}"
import -window "$wid" "$shot"
spread="$(convert "$shot" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
echo "editor screenshot $shot, grey spread $spread"
awk -v s="$spread" 'BEGIN { exit !(s > 0.08) }' || fail "the editor window stayed blank"
kill "$pid"
wait "$pid" 2>/dev/null || true

# The learner's whole session in the window, in Chinese and in English, driven through the
# studio's test channel with real X input (frontend/tests/window/).
studio_path="$(realpath "$studio")"
(cd "$(dirname "$0")/../../frontend" &&
  KELO_STUDIO="$studio_path" npx vitest run --config vitest.window.config.ts) || fail "the window learner loop failed"
echo "window test: 4 passed, 0 failed"

#!/usr/bin/env bash
# Window test, run under Xvfb: kelo-studio opens its window with the right title and size, the
# page boots through the web-view bridge (it calls load_config, draws, then reveal_window, which
# prints "UI ready"), and a screenshot shows a drawn page.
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

title="Kelo - Python 可视化开发工具"
wid="$(xdotool search --sync --onlyvisible --name "^${title}\$" | head -1)"
[[ -n "$wid" ]] || fail "no visible window titled $title"
geometry="$(xdotool getwindowgeometry "$wid")"
echo "$geometry"
grep -q "Geometry: 980x640" <<<"$geometry" || fail "window is not 980x640"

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
echo "window test: 2 passed, 0 failed"

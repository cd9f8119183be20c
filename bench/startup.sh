#!/usr/bin/env bash
# Start-up and idle-memory benchmark of kelo-studio (prints figures). Builds first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" >/dev/null
if [[ -n "${DISPLAY:-}" ]]; then
  /usr/bin/python3 "$root/bench/startup.py" "$root/build" "${1:-5}"
else
  xvfb-run -a -s "-screen 0 1280x800x24" /usr/bin/python3 "$root/bench/startup.py" "$root/build" "${1:-5}"
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelo Studio.
# Without a display it starts serve mode and prints the address to open in a browser.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$root/build/kelo-studio" "$@"
else
  echo "no display: starting serve mode (open the address below in a browser)"
  exec "$root/build/kelo-studio" --serve "$@"
fi

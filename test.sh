#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite:
# C++ (ctest), UI unit tests (vitest), Python runtime tests (pytest under Xvfb),
# MCP server tests (the protocol client against `kelo mcp`), browser tests (Chromium in serve
# mode) and window tests (Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"

echo "== C++ tests"
ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== UI unit tests"
(cd frontend && npx vitest run)

if compgen -G "tests/python/test_*.py" >/dev/null; then
  echo "== Python tests"
  xvfb-run -a /usr/bin/python3 -m pytest tests/python -q -p no:cacheprovider
fi

echo "== MCP server tests"
(cd frontend && KELO_CLI="$root/build/kelo" npx vitest run --config vitest.mcp.config.ts)

echo "== browser tests"
(cd frontend && KELO_STUDIO="$root/build/kelo-studio" npx vitest run --config vitest.browser.config.ts)

echo "== window tests"
xvfb-run -a -s "-screen 0 1280x800x24" bash tests/window/run.sh "$root/build/kelo-studio"

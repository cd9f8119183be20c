#!/usr/bin/env bash
# Runs every benchmark in bench/ that this machine can run and prints its figures, one section
# per benchmark (see bench/README.md for what each measures and its goal). Asserts nothing.
#
#   bench/run_all.sh [BUILD_DIR] [RUNS]      (BUILD_DIR defaults to build/, RUNS to 5)
#
# Builds nothing: run scripts/build.sh first. Installs the reference programs the figures are
# compared against (scripts/deps.sh --bench). A benchmark whose program or tool is missing is
# named as skipped, with the reason. Everything is written to standard output and, beside it,
# to BUILD_DIR/bench/figures.txt.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"
py=/usr/bin/python3
"$root/scripts/deps.sh" --bench >/dev/null || echo "bench: installing the reference programs failed; their columns are skipped"
out="$build/bench/figures.txt"
mkdir -p "$build/bench"
: >"$out"

xrun() {
  if [[ -n "${DISPLAY:-}" ]]; then "$@"; else xvfb-run -a -s "-screen 0 1280x800x24 -br -noreset" "$@"; fi
}

section() {
  local name="$1"
  shift
  printf '\n== %s\n' "$name" | tee -a "$out"
  "$@" 2>&1 | tee -a "$out"
  local code=${PIPESTATUS[0]}
  [[ $code -eq 0 ]] || echo "   ($name ended with exit code $code)" | tee -a "$out"
}

skip() { printf '\n== %s\n   skipped: %s\n' "$1" "$2" | tee -a "$out"; }

gbench() {
  local name="$1"
  shift
  if [[ -x "$build/bench/$name" ]]; then
    section "$name" "$build/bench/$name" --benchmark_counters_tabular=true "$@"
  else
    skip "$name" "$build/bench/$name is not built (Google Benchmark missing?)"
  fi
}

cd "$root"
section window_shown xrun "$py" bench/window_shown.py "$build" "$runs"
section startup xrun "$py" bench/startup.py "$build" "$runs"
section open_project node bench/open_project.mjs "$build" "$runs"
section designer_surface node bench/designer_surface.mjs "$build"
section code_keystroke node bench/code_keystroke.mjs "$build"
gbench codegen_bench
gbench store_history_bench
gbench runner_bench
gbench kel_bench
if [[ -x "$build/bench/codegen_bench" ]]; then
  section form_startup xrun "$py" bench/form_startup.py "$build" "$runs"
else
  skip form_startup "it writes its form with $build/bench/codegen_bench, which is not built"
fi
section cli_latency "$py" bench/cli_latency.py "$build/kelo" "$runs"
section mcp_latency "$py" bench/mcp_latency.py "$build/kelo" "$runs"
section debug_overhead "$py" bench/debug_overhead.py
printf '\nfigures written to %s\n' "$out"

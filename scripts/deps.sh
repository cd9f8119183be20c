#!/usr/bin/env bash
# Installs what building and testing Kelo needs on a Debian 12 machine; skips what is there.
#   scripts/deps.sh            build and test
#   scripts/deps.sh --bench    also what the benchmarks compare against (bench/run_all.sh)
set -euo pipefail

KELO_APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  nlohmann-json3-dev libcpp-httplib-dev libcurl4-openssl-dev libzip-dev libutf8proc-dev libdeflate-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
  nodejs npm
  python3 python3-tk python3-pytest python3-venv python3-pip python3-pil python3-pil.imagetk python3-pystray
  xvfb xauth xdotool x11-utils imagemagick
  chromium fonts-noto-cjk
  sqlite3 openssl
  mariadb-server postgresql python3-pymysql python3-psycopg2
  python3-serial mosquitto python3-paho-mqtt python3-aiosmtpd
)
# The benchmarks' reference programs: Qt's form designer is the native window the window-shown
# figure is measured against.
if [[ "${1:-}" == --bench ]]; then
  KELO_APT_PACKAGES+=(qttools5-dev-tools)
fi

missing=()
for pkg in "${KELO_APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
# A machine whose Node.js came from elsewhere keeps it: npm and node only have to answer.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for pkg in "${missing[@]}"; do
    [[ "$pkg" == nodejs || "$pkg" == npm ]] || filtered+=("$pkg")
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Front-end packages, reinstalled only when the lock file changed.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ ! -d "$root/frontend/node_modules" || "$root/frontend/package-lock.json" -nt "$root/frontend/node_modules/.kelo-stamp" ]]; then
  (cd "$root/frontend" && npm ci --no-audit --no-fund && touch node_modules/.kelo-stamp)
fi

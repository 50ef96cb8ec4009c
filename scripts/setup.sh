#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only those missing.
#   scripts/setup.sh          what building and playing the game needs
#   scripts/setup.sh --web    and the browser build (emscripten, chromium, npm)
#   scripts/setup.sh --all    and everything the test command uses (the browser build, libFuzzer)
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libbullet-dev libimgui-dev libsqlite3-dev nlohmann-json3-dev libglm-dev
  libcli11-dev libstb-dev libstb0 libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri libegl-dev libgles-dev fonts-dejavu-core
)
WEB_PACKAGES=(emscripten chromium dpkg-dev)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
web=0
case "${1:-}" in
  "") ;;
  --web) web=1 ;;
  --all) web=1; PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
  *) echo "setup.sh: unknown option $1 (use --web or --all)" >&2; exit 2 ;;
esac
if [ "$web" -eq 1 ]; then PACKAGES+=("${WEB_PACKAGES[@]}"); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser tests install their one npm package with npm; any node that brings npm will do.
if [ "$web" -eq 1 ]; then command -v npm >/dev/null || missing+=(npm); fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only those missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libbullet-dev libimgui-dev libsqlite3-dev nlohmann-json3-dev libglm-dev
  libcli11-dev libstb-dev libstb0 libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri libegl-dev libgles-dev fonts-dejavu-core
  clang libclang-rt-14-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

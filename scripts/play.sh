#!/usr/bin/env bash
# Sets everything up, builds and starts the game: in a window when there is a display,
# otherwise headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset desktop >/dev/null
cmake --build --preset desktop -j"$(nproc)" --target citybus
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/citybus "$@"
else
  exec build/app/citybus --headless --autoplay 1 "$@"
fi

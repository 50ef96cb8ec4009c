#!/usr/bin/env bash
# The browser build's figures beside the desktop window's, measured in one run:
#   bench/web/run.sh            (builds both first; exits 1 when a target is missed)
# WebGL draws on llvmpipe as a player's chromium here would (tests/web/page.mjs); CITYBUS_GL_FLAGS
# picks other chromium flags for it.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${WEB_JOBS:-$(nproc)}" --target citybus >/dev/null
scripts/web.sh
[ -f build-web/node/node_modules/puppeteer-core/package.json ] || { echo "run scripts/web-test.sh once first (it installs puppeteer-core)" >&2; exit 1; }
export CITYBUS_NODE_MODULES="$root/build-web/node/node_modules"
timeout 2400 node bench/web/bench.mjs "$root/build-web" "$root/build/app/citybus"

#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh) and plays it in headless chromium with a software
# WebGL 2, driven by puppeteer-core (installed into build-web/node, never into the project).
# Every step has a time limit and says what failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
PUPPETEER_VERSION=24.9.0

fail() { echo "web-test.sh: $*" >&2; exit 1; }

scripts/web.sh
command -v chromium >/dev/null || fail "chromium is missing (scripts/setup.sh --web installs it)"
command -v npm >/dev/null || fail "npm is missing (scripts/setup.sh --web installs it)"

node_dir="$root/build-web/node"
if [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ] ||
   ! grep -q "\"version\": \"$PUPPETEER_VERSION\"" "$node_dir/node_modules/puppeteer-core/package.json"; then
  echo "web-test.sh: installing puppeteer-core $PUPPETEER_VERSION into $node_dir"
  mkdir -p "$node_dir"
  # No browser download (this one drives Debian's chromium), no lockfile, nothing saved.
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 timeout 600 npm install --no-save --no-package-lock --no-audit \
      --no-fund --loglevel=error --prefix . "puppeteer-core@$PUPPETEER_VERSION") \
    || fail "npm could not install puppeteer-core $PUPPETEER_VERSION"
fi

export CITYBUS_NODE_MODULES="$node_dir/node_modules"
timeout 1800 node tests/web/browser_test.mjs "$root/build-web" \
  || fail "the browser tests failed or ran out of time (pictures in build-web/shots)"

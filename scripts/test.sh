#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the normal build, then the unit tests
# again under the address and undefined-behaviour sanitizers (the windowed game among them),
# then every reader of outside files under libFuzzer for about a minute, then the browser build
# played in chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --all
jobs=$(nproc)

# The folders and options of each build are the presets of CMakePresets.json.
cmake --preset desktop >/dev/null
cmake --build --preset desktop -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 900
# The packaged game, installed as a player installs it (only where we may install: as root).
scripts/package-test.sh

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit --timeout 900
# Settings, catalogue, store, world and the save store's opening path: 12 s each.
JOBS="$jobs" scripts/fuzz.sh 12
# The browser build, played in headless chromium.
scripts/web-test.sh
echo "All tests passed."

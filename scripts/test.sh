#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the normal build, then the unit tests
# again under the address and undefined-behaviour sanitizers (the windowed game among them),
# then every reader of outside files under libFuzzer for about a minute, then the browser build
# played in chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --all
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 900
# The packaged game, installed as a player installs it (only where we may install: as root).
scripts/package-test.sh build

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCITYBUS_SANITIZE=ON -DCITYBUS_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit --timeout 900
# Settings, catalogue, store, world and the save store's opening path: 12 s each.
JOBS="$jobs" scripts/fuzz.sh 12
# The browser build, played in headless chromium.
scripts/web-test.sh
echo "All tests passed."

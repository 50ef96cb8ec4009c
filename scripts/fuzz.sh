#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang's libFuzzer (and the address and undefined-behaviour
# sanitizers) and runs each for a bounded time over its seeds in fuzz/corpus/. New inputs go to a
# scratch folder, so the committed seeds stay as they are; a crashing input is kept in
# build-fuzz/findings/ and fails the run.
# trip_fuzz goes past parsing: what the loaders accept is played as a trip for a few frames; its
# seeds are the small cities in corpus/trip and the shipped files, prefixed 'c', 's' or 'w'.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 12: about a minute and a quarter for all six)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-12}
jobs=${JOBS:-$(nproc)}
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing (scripts/setup.sh --all installs it)" >&2; exit 1; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
findings=build-fuzz/findings
mkdir -p "$findings"
status=0
for target in settings catalogue store world save_store trip; do
  # The trip target's seeds include the shipped world (about 160 KB).
  max_len=65536
  [ "$target" = trip ] && max_len=262144
  scratch=$(mktemp -d)
  if [ "$target" = trip ]; then
    # Seeds from the shipped files as they are now (the first byte names the file).
    for f in catalogue store world; do (printf '%s' "${f:0:1}"; cat "assets/$f.json") >"$scratch/shipped-$f"; done
  fi
  echo "fuzz: ${target} for ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      "build-fuzz/fuzz/${target}_fuzz" "$scratch" "fuzz/corpus/${target}" -max_total_time="$seconds" \
      -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/${target}-" -print_final_stats=1 \
      >"$findings/${target}.log" 2>&1; then
    tail -n 40 "$findings/${target}.log"
    echo "fuzz: ${target} failed; the input is in $findings/"
    status=1
  else
    grep -E "^stat::number_of_executed_runs|^#[0-9]+.*DONE" "$findings/${target}.log" | tail -n 2 || true
  fi
  rm -rf "$scratch"
done
exit $status

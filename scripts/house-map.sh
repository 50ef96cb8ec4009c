#!/usr/bin/env bash
# Draws which library of src/ links which, from the build's own graph (cmake --graphviz), as the
# text between the house-map markers of docs/house.md.
#   scripts/house-map.sh            configure a scratch folder, rewrite the map in docs/house.md
#   scripts/house-map.sh --check    the same, but only compare: fails when the committed map differs
#   BUILD_DIR=build scripts/house-map.sh ...   read the graph of that configured folder instead
# The graph is of the desktop build (the desktop preset's options); tests, benchmarks and outside
# libraries are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "house-map.sh: unknown option $1" >&2; exit 2 ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build=${BUILD_DIR:-$scratch/build}
mkdir -p "$build"
cat >"$build/CMakeGraphVizOptions.cmake" <<'EOF'
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "_test_|test_support|test_data|^bullet_deps$")
EOF
if [ -n "${BUILD_DIR:-}" ]; then
  cmake --graphviz="$scratch/deps.dot" "$build" >"$scratch/configure.log" 2>&1
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCITYBUS_BUILD_BENCH=OFF \
    --graphviz="$scratch/deps.dot" >"$scratch/configure.log" 2>&1
fi || { cat "$scratch/configure.log" >&2; echo "house-map.sh: configuring failed" >&2; exit 1; }
rm -f "$build/CMakeGraphVizOptions.cmake"

python3 - "$scratch/deps.dot" >"$scratch/map.txt" <<'EOF'
import re, sys
labels, edges = {}, set()
for line in open(sys.argv[1]):
    m = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', line)
    if m:
        labels[m.group(1)] = m.group(2)
    m = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
    if m:
        edges.add((m.group(1), m.group(2)))
names = {n for n in labels.values() if n.startswith(("platform_", "game_"))}
deps = {n: set() for n in names}
for a, b in edges:
    a, b = labels[a], labels[b]
    if a in names and b in names and a != b:
        deps[a].add(b)

def reach(start):
    seen, todo = set(), list(deps[start])
    while todo:
        n = todo.pop()
        if n not in seen:
            seen.add(n)
            todo.extend(deps[n])
    return seen

reachable = {n: reach(n) for n in names}
# Libraries that reach each other form one knot; the knots are laid out bottom up.
knot = {n: frozenset([n] + [m for m in reachable[n] if n in reachable[m]]) for n in names}
level = {}
def level_of(k):
    if k not in level:
        below = {knot[d] for n in k for d in deps[n]} - {k}
        level[k] = 1 + max((level_of(b) for b in below), default=-1)
    return level[k]
for k in set(knot.values()):
    level_of(k)

print("Layers, bottom first (a library links only what is on its own line or below):")
for depth in range(max(level.values()) + 1):
    row = sorted(" = ".join(sorted(k)) if len(k) > 1 else next(iter(k)) for k in level if level[k] == depth)
    print(f"  {depth}: " + ", ".join(row))
print()
print("Direct links, each name followed by what it names (links implied by another are left out):")
for n in sorted(names):
    direct = sorted(d for d in deps[n]
                    if not any(knot[o] != knot[d] and d in reachable[o] and n not in reachable[o] for o in deps[n]))
    print(f"  {n} -> " + (", ".join(direct) if direct else "(nothing of ours)"))
knots = sorted(k for k in level if len(k) > 1)
if knots:
    print()
    print("Knots (libraries that call each other by the game's rules; see their CMakeLists.txt):")
    for k in knots:
        print("  " + " = ".join(sorted(k)))
EOF

doc=docs/house.md
begin='<!-- house-map begin: scripts/house-map.sh writes this part -->'
end='<!-- house-map end -->'
grep -qF "$begin" "$doc" && grep -qF "$end" "$doc" || { echo "house-map.sh: $doc has no house-map markers" >&2; exit 1; }
awk -v begin="$begin" -v end="$end" -v map="$scratch/map.txt" '
  $0 == begin { print; print "```text"; while ((getline line < map) > 0) print line; print "```"; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }' "$doc" >"$scratch/house.md"
if [ "$check" = 1 ]; then
  if ! diff -u "$doc" "$scratch/house.md"; then
    echo "house-map.sh: the map in $doc is not the build's graph; run scripts/house-map.sh" >&2
    exit 1
  fi
  echo "house-map.sh: $doc matches the build's graph"
else
  cp "$scratch/house.md" "$doc"
  echo "house-map.sh: wrote the map into $doc"
fi

#!/usr/bin/env bash
# Passes from the window against qeldb's on the same generated database: Filter DB against
# qeldb filter --quiet, Parse Full against qeldb report (every pane printed).
#   bench/window_vs_qeldb.sh [SIZE_MB] [RUNS]   (defaults: 100 MB, 7 runs; needs a built ./build)
# Medians, warm cache. qeldb is timed as a whole process, the window's pass from the click to
# its last paint (offscreen, and under Xvfb when xvfb-run is there). Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-100}
runs=${2:-7}
build=${BUILD:-build}
source bench/common.sh

qeldb_ms() {
  for _ in $(seq "$runs"); do
    local start
    start=$(date +%s%N)
    "$build/src/cli/qeldb" "$@" >/dev/null 2>&1
    echo $((($(date +%s%N) - start) / 1000000))
  done | median
}
timing="$build/bench/window_pass_timing"
echo "database: $(stat -c %s "$db") bytes; $runs runs each, median"
for pass in filter full; do
  if [ "$pass" = filter ]; then
    ref=$(qeldb_ms filter "$db" --out "$work/out" --quiet)
    printf 'qeldb filter --quiet (process)      %8.1f ms\n' "$ref"
  else
    ref=$(qeldb_ms report "$db")
    printf 'qeldb report, all panes (process)   %8.1f ms\n' "$ref"
  fi
  ms=$(QT_QPA_PLATFORM=offscreen "$timing" "$db" "$work/out" "$runs" "$pass" 2>/dev/null | median)
  printf 'window %-6s offscreen (pass)     %8.1f ms   %.2f x qeldb\n' "$pass" "$ms" \
    "$(echo "$ms / $ref" | bc -l)"
  if command -v xvfb-run >/dev/null; then
    ms=$(QT_QPA_PLATFORM=xcb xvfb-run -a "$timing" "$db" "$work/out" "$runs" "$pass" 2>/dev/null |
      median)
    printf 'window %-6s X server (pass)      %8.1f ms   %.2f x qeldb\n' "$pass" "$ms" \
      "$(echo "$ms / $ref" | bc -l)"
  fi
done

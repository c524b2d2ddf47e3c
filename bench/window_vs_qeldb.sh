#!/usr/bin/env bash
# A filter pass from the window against qeldb filter on the same generated database.
#   bench/window_vs_qeldb.sh [SIZE_MB] [RUNS]   (defaults: 100 MB, 7 runs; needs a built ./build)
# Medians, warm cache. qeldb is timed as a whole process, the window's pass from the click to
# its last paint (offscreen, and under Xvfb when xvfb-run is there). Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-100}
runs=${2:-7}
build=${BUILD:-build}
source bench/common.sh

qeldb_ms=$(for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$build/src/cli/qeldb" filter "$db" --out "$work/out" --quiet >/dev/null 2>&1
  echo $((($(date +%s%N) - start) / 1000000))
done | median)
echo "database: $(stat -c %s "$db") bytes; $runs runs each, median"
printf 'qeldb filter --quiet (process)      %8.1f ms\n' "$qeldb_ms"

timing="$build/bench/window_filter_timing"
offscreen_ms=$(QT_QPA_PLATFORM=offscreen "$timing" "$db" "$work/out" "$runs" 2>/dev/null | median)
printf 'window, offscreen (pass)            %8.1f ms   %.2f x qeldb\n' "$offscreen_ms" \
  "$(echo "$offscreen_ms / $qeldb_ms" | bc -l)"
if command -v xvfb-run >/dev/null; then
  xcb_ms=$(QT_QPA_PLATFORM=xcb xvfb-run -a "$timing" "$db" "$work/out" "$runs" 2>/dev/null | median)
  printf 'window, X server (Xvfb) (pass)      %8.1f ms   %.2f x qeldb\n' "$xcb_ms" \
    "$(echo "$xcb_ms / $qeldb_ms" | bc -l)"
fi

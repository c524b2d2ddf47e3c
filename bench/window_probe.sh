#!/usr/bin/env bash
# The window's answers timed from outside during both passes: in an X server of its own
# (Xvfb), bench/answer_probe asks the window for its clipboard every 20 ms while
# window_pass_timing runs Filter DB, Parse Full, then Preview Filter, on a generated database.
#   bench/window_probe.sh [SIZE_MB] [RUNS]   (defaults: 1000 MB, 3 runs; needs a built ./build)
# Prints each pass's times and the probe's figures: the longest wait is the longest time the
# window did not take input, the probe's own cost included. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1000}
runs=${2:-3}
build=${BUILD:-build}
source bench/common.sh
command -v xvfb-run >/dev/null || { echo "window_probe: needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }

echo "database: $(stat -c %s "$db") bytes; $runs runs of each pass"
for pass in filter full preview; do
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" "$2" "$3" "$4" "$5" > "$6/times" 2>/dev/null &
    timing=$!
    "$7" $timing
    wait $timing' _ "$build/bench/window_pass_timing" "$db" "$work/out" "$runs" "$pass" \
    "$work" "$build/bench/answer_probe" > "$work/probe"
  printf '%-6s pass ms: %s   probe: %s\n' "$pass" "$(tr '\n' ' ' < "$work/times")" \
    "$(cat "$work/probe")"
done

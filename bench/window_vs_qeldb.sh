#!/usr/bin/env bash
# Passes from the window against qeldb's on the same generated databases: Filter DB against
# qeldb filter --quiet, Parse Full against qeldb report (every pane printed), and, in an X server
# of its own, the longest the window took to answer a probe in another process meanwhile.
#   bench/window_vs_qeldb.sh [SIZE_MB...]   (defaults: 1000 2500; RUNS=5; needs a built ./build)
# Medians, warm cache. qeldb is timed as a whole process, the window's pass from the click to
# its last paint (offscreen, in pairs with qeldb's runs; and under Xvfb when xvfb-run is there).
# Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
((${#sizes[@]})) || sizes=(1000 2500)
runs=${RUNS:-5}
build=${BUILD:-build}
timing="$build/bench/window_pass_timing"
probe="$build/bench/answer_probe"
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Pairs of runs, qeldb's and then the window's offscreen, so that the disk's slow moments fall
# on both alike: "qeldb_median_ms window_median_ms median_of_the_pairs'_ratios".
paired() {
  local pass=$1
  shift
  for _ in $(seq "$runs"); do
    local start qeldb window
    start=$(date +%s%N)
    "$build/src/cli/qeldb" "$@" >/dev/null 2>&1
    qeldb=$((($(date +%s%N) - start) / 1000000))
    window=$(QT_QPA_PLATFORM=offscreen "$timing" "$db" "$work/out" 1 "$pass" 2>/dev/null)
    echo "$qeldb $window"
  done >"$work/pairs"
  echo "$(cut -d' ' -f1 "$work/pairs" | median) $(cut -d' ' -f2 "$work/pairs" | median)" \
    "$(awk '{printf "%.2f\n", $2 / $1}' "$work/pairs" | median)"
}

# The window's pass under X with the probe asking meanwhile: "median_ms longest_answer_ms".
under_x() {
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" "$2" "$3" "$4" "$5" > "$6/times" 2>/dev/null &
    pass=$!
    "$7" $pass > "$6/probe"
    wait $pass' _ "$timing" "$db" "$work/out" "$runs" "$1" "$work" "$probe"
  echo "$(median < "$work/times") $(sed -E 's/.*longest ([0-9.]+) ms.*/\1/' "$work/probe")"
}

row() { printf '| %7s | %-28s | %9s | %7s | %14s |\n' "$@"; }
work_root=$(mktemp -d "${TMPDIR:-/tmp}/qelwin.XXXXXX")
trap 'rm -rf "$work_root"' EXIT
row "MB" "pass" "ms" "× qeldb" "longest answer"
row "------:" "----------------------------" "--------:" "------:" "-------------:"
for size in "${sizes[@]}"; do
  work="$work_root/$size"
  mkdir -p "$work/out"
  db="$work/campaign.sds"
  "$build/tools/sdsgen/sdsgen" --out "$db" --size-mb "$size" --seed 1 >/dev/null
  cat "$db" >/dev/null  # warm the cache
  for pass in filter full; do
    if [ "$pass" = filter ]; then
      read -r ref ms ratio < <(paired filter filter "$db" --out "$work/out" --quiet)
      row "$size" "qeldb filter --quiet" "$ref" "" ""
    else
      read -r ref ms ratio < <(paired full report "$db")
      row "$size" "qeldb report (all panes)" "$ref" "" ""
    fi
    row "$size" "window $pass, offscreen" "$ms" "$ratio" ""
    if command -v xvfb-run >/dev/null && [ -x "$probe" ]; then
      # Not paired (one X server for all its runs): against qeldb's median.
      read -r ms longest < <(under_x "$pass")
      row "$size" "window $pass, X server" "$ms" "$(awk "BEGIN{printf \"%.2f\", $ms/$ref}")" \
        "$longest ms"
    fi
  done
  rm -rf "$work"
done

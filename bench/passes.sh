#!/usr/bin/env bash
# Times qeldb's passes on a large generated database against plain file copies of it.
#   bench/passes.sh [SIZE_MB] [RUNS]    (defaults: 100 MB, 9 runs; needs a built ./build)
# Whole processes, warm cache, median of the runs. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-100}
runs=${2:-9}
build=${BUILD:-build}
source bench/common.sh

# Median wall time in seconds of running "$@" $runs times.
median_time() {
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
  done | median
}
peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }

bytes=$(stat -c %s "$db")
cat_s=$(median_time sh -c "cat '$db' >/dev/null")
report_s=$(median_time "$build/src/cli/qeldb" report "$db" --pane statistics)
copy_s=$(median_time sh -c "cp --reflink=never '$db' '$work/out/copy.sds' && sync '$work/out/copy.sds'")
filter_s=$(median_time "$build/src/cli/qeldb" filter "$db" --out "$work/out" --quiet)
report_kb=$(peak_kb "$build/src/cli/qeldb" report "$db" --pane statistics)
filter_kb=$(peak_kb "$build/src/cli/qeldb" filter "$db" --out "$work/out" --quiet)

echo "database: $bytes bytes ($size MiB requested), $runs runs each, median wall time"
printf 'cat FILE >/dev/null            %8.3f s\n' "$cat_s"
printf 'qeldb report                   %8.3f s   %.2f x cat     peak %d KiB (%.2f x input)\n' \
  "$report_s" "$(echo "$report_s / $cat_s" | bc -l)" "$report_kb" "$(echo "$report_kb * 1024 / $bytes" | bc -l)"
printf 'cp --reflink=never + sync      %8.3f s\n' "$copy_s"
printf 'qeldb filter                   %8.3f s   %.2f x copy    peak %d KiB (%.2f x input)\n' \
  "$filter_s" "$(echo "$filter_s / $copy_s" | bc -l)" "$filter_kb" "$(echo "$filter_kb * 1024 / $bytes" | bc -l)"

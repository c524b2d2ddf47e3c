#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them side by side for SECONDS (default 60) over a
# seed corpus of the reference databases and small generated ones: both passes over any bytes,
# and the same with the read window's edge among the records. Findings land in
# build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
jobs=$(nproc)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQEL_FUZZ=ON -DQEL_UI=OFF -DQEL_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_passes fuzz_window_edge sdsgen

corpus=build-fuzz/corpus
mkdir -p "$corpus" build-fuzz/findings
cp tests/data/golden/*.sds "$corpus/"
for seed in 1 2 3 4 5 6; do
  build-fuzz/tools/sdsgen/sdsgen --out "$corpus/gen$seed.sds" --seed "$seed" --players 3 \
    --ai 3 --ships-per-char 1-2 --orphan-ships 1 --map "$seed"x2 --news 1 --missions 1 \
    --unknown 1 --ship-bytes 50-120 >/dev/null
done
# Each fuzzer's running commentary goes to a log of its own; its final figures, or a finding,
# are shown. Each target grows a corpus of its own from the seeds.
fuzz() {
  local target=$1 log=build-fuzz/$1.log
  mkdir -p "build-fuzz/corpus-$target"
  if ! ASAN_OPTIONS=detect_leaks=1 "build-fuzz/tests/fuzz/$target" "build-fuzz/corpus-$target" \
    "$corpus" -dict=tests/fuzz/sds.dict -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=4096 -artifact_prefix="build-fuzz/findings/$target-" -print_final_stats=1 \
    >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target: a finding; the input is in build-fuzz/findings/" >&2
    return 1
  fi
  echo "$target:"
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)|cov: ' "$log" | tail -n 4
}
fuzz fuzz_passes >build-fuzz/fuzz_passes.out &
passes=$!
status=0
fuzz fuzz_window_edge || status=1
wait "$passes" || status=1
cat build-fuzz/fuzz_passes.out
exit "$status"

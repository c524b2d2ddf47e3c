#!/usr/bin/env bash
# Sets up, builds with warnings as errors and runs every test; builds the Debian package from that
# build and checks it; then again under ASan+UBSan; then the Windows cross build under Wine; then
# fuzzes both passes for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_WERROR=ON -DQEL_BUILD_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The package made from the tested build: its files, lintian, and an install as root.
deb=$(scripts/package.sh build | tail -n 1)
scripts/check_package.sh "$deb"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_WERROR=ON -DQEL_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
# The core, qeldb and sdsgen built for Windows, their tests run under Wine.
scripts/test-windows.sh
# A short fuzzing run over both passes; a finding fails the run.
tests/fuzz/run.sh 60
echo "test: all tests passed"

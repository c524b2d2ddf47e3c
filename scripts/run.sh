#!/usr/bin/env bash
# Sets up, builds, generates a demo campaign database and runs the full parse on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qeldb sdsgen
mkdir -p demo
[ -f demo/campaign.sds ] || ./build/tools/sdsgen/sdsgen --out demo/campaign.sds --seed 7 >/dev/null
./build/src/cli/qeldb report demo/campaign.sds "$@"

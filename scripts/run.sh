#!/usr/bin/env bash
# Sets up, builds and starts the window (QELV7DBParser). A generated demo database,
# demo/campaign.sds, is there for a first try: choose it with "Open Input File".
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the window needs: the tests' packages come with scripts/test.sh.
bash scripts/setup.sh window

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target QELV7DBParser qeldb sdsgen
mkdir -p demo
[ -f demo/campaign.sds ] || ./build/tools/sdsgen/sdsgen --out demo/campaign.sds --seed 7 >/dev/null
echo "Demo database for a first try: $(pwd)/demo/campaign.sds"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display to show the window on (set DISPLAY, or run under xvfb-run, from the" >&2
  echo "     xvfb package: apt-get install xvfb xauth);" >&2
  echo "     from a terminal: ./build/src/cli/qeldb report demo/campaign.sds" >&2
  exit 1
fi
# Filter passes write dbout.sds and deleted_objects.sds into the current folder: demo/.
cd demo
exec ../build/src/app/QELV7DBParser "$@"

#!/usr/bin/env bash
# The Windows stage: cross-builds the core, qeldb, sdsgen and their tests for Windows x86-64 with
# MinGW-w64 (warnings as errors) and runs them with ctest under Wine, the golden databases
# through qeldb.exe among them. Run alone: scripts/test-windows.sh (build folder: build-win).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=${QEL_JOBS:-$(nproc)}
build=${QEL_WINDOWS_BUILD:-build-win}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# A Wine prefix of the stage's own, kept between runs (its first start takes ~15 s), and one
# wine server for every process of the stage (each later start then takes ~0.05 s).
export WINEPREFIX=${QEL_WINEPREFIX:-$PWD/$build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or Gecko installer on the first start
mkdir -p "$WINEPREFIX"
# Detached from the stage's output, which it would hold open; one may be running already.
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
trap '"$wineserver" -k || true' EXIT
# Starts the prefix while the build runs.
"$wine" cmd /c exit >/dev/null 2>&1 &
prefix_ready=$!

# libxlsxwriter for MinGW (lib/libxlsxwriter.a, include/xlsxwriter.h): from QEL_XLSXWRITER_PREFIX
# when set, else wherever CMake's find paths lead; without it the build leaves the workbook out.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_WERROR=ON -DQEL_UI=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
  ${QEL_XLSXWRITER_PREFIX:+-DQEL_XLSXWRITER_PREFIX="$QEL_XLSXWRITER_PREFIX"}
cmake --build "$build" -j "$jobs"
wait "$prefix_ready" || true
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE console
# Ctrl+C needs a console, which Wine makes on a terminal: the console tests run on one of their
# own (script, from util-linux), alone.
if script -qec true /dev/null </dev/null >/dev/null 2>&1; then
  script -qec "ctest --test-dir '$build' --output-on-failure -L console" /dev/null </dev/null
else
  echo "test-windows: WARNING: no terminal can be made here (no pseudo-terminals): the console tests did not run" >&2
fi

# One generated database through both builds, when the Linux one is there (scripts/test.sh
# makes it first): sdsgen's bytes and qeldb's report and filter outputs are the same.
linux=${QEL_LINUX_BUILD:-build}
if [ -x "$linux/src/cli/qeldb" ] && [ -x "$linux/tools/sdsgen/sdsgen" ]; then
  both=$(mktemp -d)
  trap '"$wineserver" -k || true; rm -rf "$both"' EXIT
  "$linux/tools/sdsgen/sdsgen" --out "$both/linux.sds" --seed 3 >"$both/linux.counts"
  "$wine" "$build/tools/sdsgen/sdsgen.exe" --out "$both/windows.sds" --seed 3 >"$both/windows.counts"
  cmp "$both/linux.sds" "$both/windows.sds"
  cmp "$both/linux.counts" "$both/windows.counts"
  for pane in campaign map statistics players; do
    "$linux/src/cli/qeldb" report "$both/linux.sds" --pane "$pane" >"$both/linux.$pane"
    "$wine" "$build/src/cli/qeldb.exe" report "$both/linux.sds" --pane "$pane" >"$both/windows.$pane"
    cmp "$both/linux.$pane" "$both/windows.$pane"
  done
  mkdir "$both/linux" "$both/windows"
  # Their messages are kept aside, and shown when a pass fails.
  "$linux/src/cli/qeldb" filter "$both/linux.sds" --out "$both/linux" --quiet \
    >"$both/linux.out" 2>"$both/linux.err" || { cat "$both/linux.err" >&2; exit 1; }
  "$wine" "$build/src/cli/qeldb.exe" filter "$both/linux.sds" --out "$both/windows" --quiet \
    >"$both/windows.out" 2>"$both/windows.err" || { cat "$both/windows.err" >&2; exit 1; }
  cmp "$both/linux.out" "$both/windows.out"
  for file in dbout.sds deleted_objects.sds deleted_objects.tsv; do
    cmp "$both/linux/$file" "$both/windows/$file"
  done
  # The workbook too, where the Windows build has the library (its export tests are built then).
  if [ -e "$build/tests/export/export_tests.exe" ]; then
    "$linux/src/cli/qeldb" players "$both/linux.sds" --out "$both/linux.xlsx"
    "$wine" "$build/src/cli/qeldb.exe" players "$both/linux.sds" --out "$both/windows.xlsx"
    cmp "$both/linux.xlsx" "$both/windows.xlsx"
  else
    echo "test-windows: WARNING: this Windows build has no libxlsxwriter: no workbook compared" >&2
  fi
  rm -rf "$both"
  echo "test-windows: a generated database gives the same bytes through both builds"
else
  echo "test-windows: no Linux build in $linux/, so no cross-check with it"
fi

# The release archive, once; its qeldb.exe runs from a folder of its own, away from the build.
scripts/package-windows.sh
unpacked=$(mktemp -d)
trap '"$wineserver" -k || true; rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$build"/qeldb-*-windows-x86_64.zip)
packed=$(echo "$unpacked"/qeldb-*-windows-x86_64/qeldb.exe)
cp tests/data/golden/map_3x2.sds "$unpacked/"
"$wine" "$packed" report "$unpacked/map_3x2.sds" --pane map | cmp - tests/data/golden/map_3x2.report.map
echo "test-windows: all Windows tests passed under Wine"

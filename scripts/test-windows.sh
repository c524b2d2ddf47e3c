#!/usr/bin/env bash
# The Windows stage: cross-builds the core, qeldb, sdsgen, the window and their tests for
# Windows x86-64 with MinGW-w64 (warnings as errors) against a Qt for Windows built from Debian's
# source (scripts/build-qt-windows.sh, cached outside the build folder) and runs them with ctest
# under Wine, the golden databases through qeldb.exe among them; then packs the zip and the MSI
# and installs, starts and removes the MSI. Run alone: scripts/test-windows.sh (build-win/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Its lines are shown as they come (on this stage's own standard error: reopening /dev/stderr would
# empty a log file it leads to); the last one is the prefix.
qt=$(bash scripts/build-qt-windows.sh | tee >(cat >&2) | tail -n1)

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
# Programs with Qt find Qt's DLLs and the MinGW runtime DLLs Qt uses on Wine's PATH. Wine hands
# no Unix QT_* variable to a Windows program: WINEQT_* sets QT_* there. Offscreen, Qt for Windows
# reads fonts from a folder: Debian's DejaVu faces.
mingw_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
windows_path() { echo "Z:$1" | tr / '\\'; }
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$mingw_runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
export WINEQT_QPA_FONTDIR=$(windows_path /usr/share/fonts/truetype/dejavu)
# An X server of the stage's own for the tests with real windows (Qt's Windows platform, which
# Wine shows through X), started before the wine server so that every Wine process has it.
rm -f "$WINEPREFIX.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WINEPREFIX.display" </dev/null \
  >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$WINEPREFIX.display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$WINEPREFIX.display")
stop() { "$wineserver" -k || true; kill "$xvfb" 2>/dev/null || true; }
# Detached from the stage's output, which it would hold open; one may be running already.
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
trap stop EXIT
# Starts the prefix while the build runs.
"$wine" cmd /c exit >/dev/null 2>&1 &
prefix_ready=$!

# Qt is found through Qt's own toolchain file, which chain-loads the project's; libxlsxwriter for
# MinGW (lib/libxlsxwriter.a, include/xlsxwriter.h) is built into the same cache as Qt.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_WERROR=ON -DQEL_UI=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
  -DQEL_XLSXWRITER_PREFIX="${QEL_XLSXWRITER_PREFIX:-$qt}"
cmake --build "$build" -j "$jobs"
wait "$prefix_ready" || true
# Wine has no face of the Windows dialog fonts: a sans-serif one stands in, not its serif default.
for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "MS Sans Serif"; do
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "DejaVu Sans" /f \
    </dev/null >/dev/null 2>&1
done
# Wine's desktop process comes and goes with the programs that have windows, and a program that
# ends while it comes or goes can hang at its exit. A window kept open for the whole stage (Wine's
# notepad) keeps one desktop throughout; the wine server ends it with the stage.
"$wine" notepad </dev/null >/dev/null 2>&1 &
sleep 2
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE console
# Ctrl+C needs a console, which Wine makes on a terminal: the console tests run on one of their
# own (script, from util-linux), alone.
if script -qec true /dev/null </dev/null >/dev/null 2>&1; then
  script -qec "ctest --test-dir '$build' --output-on-failure -L console" /dev/null </dev/null
else
  echo "test-windows: WARNING: no terminal can be made here (no pseudo-terminals): the console tests did not run" >&2
fi

# The screenshots of the window as Wine shows it (the Windows platform, Wine's fonts) replace
# the offscreen ones, in $build/screenshots.
(cd "$build/tests/ui" && WINEQT_QPA_PLATFORM=windows "$wine" ./ui_tests.exe \
  --gtest_filter='Screenshots.*' </dev/null >screenshots.log 2>&1) \
  || { cat "$build/tests/ui/screenshots.log" >&2; exit 1; }
echo "test-windows: screenshots under Wine in $build/screenshots"

# One generated database through both builds, when the Linux one is there (scripts/test.sh
# makes it first): sdsgen's bytes and qeldb's report and filter outputs are the same.
linux=${QEL_LINUX_BUILD:-build}
if [ -x "$linux/src/cli/qeldb" ] && [ -x "$linux/tools/sdsgen/sdsgen" ]; then
  both=$(mktemp -d)
  trap 'stop; rm -rf "$both"' EXIT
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
  # The workbook too: the library is built beside Qt, so this build must have it.
  if [ ! -e "$build/tests/export/export_tests.exe" ]; then
    echo "test-windows: this Windows build has no libxlsxwriter (see the cmake lines above)" >&2
    exit 1
  fi
  "$linux/src/cli/qeldb" players "$both/linux.sds" --out "$both/linux.xlsx"
  "$wine" "$build/src/cli/qeldb.exe" players "$both/linux.sds" --out "$both/windows.xlsx"
  cmp "$both/linux.xlsx" "$both/windows.xlsx"
  rm -rf "$both"
  echo "test-windows: a generated database gives the same bytes through both builds"
else
  echo "test-windows: no Linux build in $linux/, so no cross-check with it"
fi

# The release archive, once; its qeldb.exe runs from a folder of its own, away from the build.
scripts/package-windows.sh
unpacked=$(mktemp -d)
trap 'stop; rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$build"/qeldb-*-windows-x86_64.zip)
packed=$(echo "$unpacked"/qeldb-*-windows-x86_64/qeldb.exe)
cp tests/data/golden/map_3x2.sds "$unpacked/"
"$wine" "$packed" report "$unpacked/map_3x2.sds" --pane map | cmp - tests/data/golden/map_3x2.report.map

# The installer: installed, used from where it put the programs (with no build folder on the
# path), removed, and nothing left behind.
msi=$(echo "$build"/QELV7DBParser-*-x86_64.msi)
installed="$WINEPREFIX/drive_c/Program Files/QELV7DBParser"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The products of that name the prefix holds (an earlier run's, when it stopped half-way).
installed_products() {
  local key
  for key in $("$wine" reg query "$uninstall_key" </dev/null 2>/dev/null | grep -o '{[^}]*}'); do
    "$wine" reg query "$uninstall_key\\$key" /v DisplayName </dev/null 2>/dev/null \
      | grep -q 'QELV7DBParser' && echo "$key"
  done
}
(
  unset WINEPATH
  for product in $(installed_products); do "$wine" msiexec /x "$product" /qn </dev/null >/dev/null 2>&1; done
  "$wine" msiexec /i "$(realpath "$msi")" /qn </dev/null >/dev/null 2>&1
  [ -f "$installed/QELV7DBParser.exe" ] || { echo "test-windows: the MSI installed nothing" >&2; exit 1; }
  [ -n "$(installed_products)" ] || { echo "test-windows: the MSI is not in Add/Remove Programs" >&2; exit 1; }
  [ -n "$(find "$WINEPREFIX/drive_c" -name QELV7DBParser.lnk -path '*Start Menu*')" ] \
    || { echo "test-windows: the MSI made no Start-menu shortcut" >&2; exit 1; }
  "$wine" 'C:\Program Files\QELV7DBParser\qeldb.exe' --version </dev/null | grep -q '^qeldb ' \
    || { echo "test-windows: the installed qeldb.exe does not run" >&2; exit 1; }
  # The window shows (it is still there after a few seconds) and closes when asked to.
  "$wine" 'C:\Program Files\QELV7DBParser\QELV7DBParser.exe' </dev/null >/dev/null 2>&1 &
  window=$!
  sleep 5
  kill -0 "$window" 2>/dev/null || { echo "test-windows: the installed window did not stay up" >&2; exit 1; }
  "$wine" taskkill /im QELV7DBParser.exe </dev/null >/dev/null 2>&1
  wait "$window" || { echo "test-windows: the installed window failed on closing" >&2; exit 1; }
  "$wine" msiexec /x "$(realpath "$msi")" /qn </dev/null >/dev/null 2>&1
  [ -z "$(installed_products)" ] || { echo "test-windows: the MSI stays in Add/Remove Programs" >&2; exit 1; }
  if [ -e "$installed" ] && [ -n "$(ls -A "$installed")" ]; then
    echo "test-windows: removing the MSI left files behind:" >&2
    find "$installed" >&2
    exit 1
  fi
)
echo "test-windows: the MSI installs, runs and removes cleanly"
echo "test-windows: all Windows tests passed under Wine"

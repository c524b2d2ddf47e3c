#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing:
#   setup.sh window    what building and showing the window needs (run.sh)
#   setup.sh package   that, and what building the Debian package needs (package.sh)
#   setup.sh windows   what building Qt for Windows and the Windows stage need (test-windows.sh)
#   setup.sh           everything: the tests, the sanitizers, fuzzing and the package (test.sh)
# As root it installs them; otherwise through sudo; without either it prints the line to run.
set -euo pipefail
task=${1:-all}

# qt6-base-dev brings the Qt 6 Widgets and Test modules; without recommends, so no desktop
# themes or native dialogs come with it. libxxhash-dev: the hash that checks written outputs
# against what the pass meant to write. nlohmann-json3-dev: qeldb's --json. libxcb1-dev: the
# window reads a close the window manager asks for off the X connection. libxlsxwriter-dev: the
# player export as a workbook.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxxhash-dev nlohmann-json3-dev
  libxcb1-dev libxlsxwriter-dev)
# The Windows stage: MinGW-w64 (POSIX threads) and its zlib, the host's Qt tools, dpkg-dev
# (dpkg-source unpacks Debian's qt6-base and libxlsxwriter sources), Wine, Xvfb for the windows
# shown under it, DejaVu (the sans-serif face that stands in for the Windows dialog font under
# Wine, and the offscreen tests' fonts), and wixl (the MSI).
windows=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev qt6-base-dev-tools dpkg-dev perl wine64
  googletest xvfb xauth fonts-dejavu-core wixl)
case $task in
  window) ;;
  # help2man writes the man pages from --help; dpkg-dev has dpkg-shlibdeps, which finds the
  # package's dependencies; lintian, appstream (appstreamcli) and desktop-file-utils check the
  # package, its software centre entry and its desktop entry.
  package) packages+=(help2man dpkg-dev lintian appstream desktop-file-utils) ;;
  # clang and its runtime build the fuzz target (libFuzzer); xvfb and xauth give the window
  # tests that need a real X server one of their own, and xdotool moves its pointer for the
  # drag tests; the Windows set above: the Windows cross build and its tests under Wine
  # (googletest: the sources the cross build compiles GoogleTest from). qt6-base-private-dev: the
  # UI tests turn the offscreen platform's accessibility on; at-spi2-core, python3-pyatspi and
  # dbus-daemon (dbus-run-session): a screen reader's view of a report pane, over a session bus
  # of the test's own. libreoffice-calc-nogui and python3-openpyxl read the workbooks the export
  # writes.
  all) packages+=(help2man dpkg-dev lintian appstream desktop-file-utils libgtest-dev libgmock-dev
                  libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool qt6-base-private-dev
                  at-spi2-core python3-pyatspi dbus-daemon libreoffice-calc-nogui python3-openpyxl
                  "${windows[@]}") ;;
  windows) packages+=("${windows[@]}") ;;
  *) echo "setup: unknown task '$task' (window, package, windows or nothing for all)" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these Debian packages are missing, and installing them needs root:" >&2
  echo "  ${missing[*]}" >&2
  echo "setup: as root, run:" >&2
  echo "  apt-get update && $install_line" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"

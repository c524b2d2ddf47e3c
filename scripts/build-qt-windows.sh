#!/usr/bin/env bash
# Builds the smallest Qt for Windows x86-64 the window and its tests need, from Debian's own
# qt6-base source of the host's Qt version, with MinGW-w64 (POSIX threads), and libxlsxwriter
# (static, on MinGW's zlib) beside it, into a cache outside any build folder:
#   ${QEL_QT_WINDOWS:-$HOME/.cache/qelv7dbparser/qt-VERSION-mingw64}
# A stamp file there holds the version and the flags; when it matches, nothing is done.
# Prints the cache's path as its last line. QEL_JOBS: parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
bash scripts/setup.sh windows

started=$(date +%s)
jobs=${QEL_JOBS:-$(nproc)}
# The host's tools (moc, rcc, uic) build the Windows Qt, so its version is theirs.
qt_debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${qt_debian_version%%+*}
cache=${QEL_QT_WINDOWS:-$HOME/.cache/qelv7dbparser/qt-$qt_version-mingw64}
# A binary-only rebuild (+bN) has its source's version.
xlsxwriter_debian_version=$(apt-cache policy libxlsxwriter-dev | sed -n 's/^ *Candidate: *//p')
xlsxwriter_debian_version=${xlsxwriter_debian_version%+b*}

# qwindows.dll needs direct2d for its font database, so it stays; the tablet headers are not in
# Debian's source; the offscreen plugin needs FreeType.
qt_flags=(-xplatform win32-g++ -qt-host-path /usr -release -shared -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-openssl -no-zstd -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg
  -qt-freetype -qt-harfbuzz -qt-doubleconversion -no-feature-sql -no-feature-network
  -no-feature-concurrent -no-feature-xml -no-feature-printsupport -no-feature-tabletevent
  -no-feature-vulkan)
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
stamp_text=$(printf '%s\n' "qt6-base $qt_debian_version" "${qt_flags[*]}" \
  "libxlsxwriter $xlsxwriter_debian_version" \
  "toolchain $(sha256sum <"$toolchain" | cut -d' ' -f1)")
stamp=$cache/qel-build.stamp
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
  echo "build-qt-windows: $cache is whole for Qt $qt_version, nothing to do"
  echo "$cache"
  exit 0
fi

# apt-get source needs a deb-src entry; the ones added are those of the Debian archive apt
# already uses (every suite of it: the host's Qt may come from an update), again as deb-src.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  added=0
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && grep -q '^URIs:.*debian' "$file" || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" \
      | "${as_root[@]}" tee "/etc/apt/sources.list.d/qel-deb-src-$(basename "$file")" >/dev/null
    added=1
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb .*debian' /etc/apt/sources.list; then
    grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      | "${as_root[@]}" tee /etc/apt/sources.list.d/qel-deb-src.list >/dev/null
    added=1
  fi
  [ "$added" -eq 1 ] || { echo "build-qt-windows: no Debian archive in apt's sources" >&2; exit 1; }
  echo "build-qt-windows: added deb-src entries for the Debian archive apt uses"
  "${as_root[@]}" apt-get update -qq
fi

# A half-built cache from an earlier run is never trusted.
rm -rf "$cache"
work=$cache.work
rm -rf "$work"
mkdir -p "$work" "$cache"
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get source -qq --download-only "qt6-base=$qt_debian_version" \
  "libxlsxwriter=$xlsxwriter_debian_version" >/dev/null
dpkg-source -x -q qt6-base_*.dsc qt-src >/dev/null
dpkg-source -x -q libxlsxwriter_*.dsc xlsxwriter-src >/dev/null

echo "build-qt-windows: configuring Qt $qt_version for MinGW-w64 ($jobs jobs)"
mkdir qt-build
(cd qt-build && ../qt-src/configure "${qt_flags[@]}" -prefix "$cache" -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1) \
  || { tail -n 60 qt-build/configure.log >&2; exit 1; }
cmake --build qt-build --parallel "$jobs" >qt-build/build.log 2>&1 \
  || { grep -B2 -A12 -m3 -E 'error|FAILED' qt-build/build.log >&2; exit 1; }
cmake --install qt-build --strip >qt-build/install.log 2>&1
cp qt-src/LICENSES/LGPL-3.0-only.txt qt-src/LICENSES/GPL-3.0-only.txt "$cache/" 2>/dev/null || true

echo "build-qt-windows: building libxlsxwriter (static) for MinGW-w64"
cmake -S xlsxwriter-src -B xlsxwriter-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$cache" \
  -DCMAKE_CROSSCOMPILING_EMULATOR= >xlsxwriter-build.log 2>&1 \
  || { tail -n 40 xlsxwriter-build.log >&2; exit 1; }
cmake --build xlsxwriter-build --parallel "$jobs" >>xlsxwriter-build.log 2>&1 \
  || { tail -n 40 xlsxwriter-build.log >&2; exit 1; }
cmake --install xlsxwriter-build >>xlsxwriter-build.log 2>&1

echo "$stamp_text" >"$stamp"
took=$(($(date +%s) - started))
echo "build-qt-windows: Qt $qt_version and libxlsxwriter for MinGW-w64 built in" \
  "$((took / 60)) min $((took % 60)) s ($jobs jobs), $(du -sh "$cache" | cut -f1) in $cache"
echo "$cache"

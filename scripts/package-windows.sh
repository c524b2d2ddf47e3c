#!/usr/bin/env bash
# Packs the Windows cross build into qeldb-VERSION-windows-x86_64.zip: qeldb.exe and sdsgen.exe
# (linked statically: they run from any folder they are copied to) and the README. Run after
# scripts/test-windows.sh; the archive is written into the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QEL_WINDOWS_BUILD:-build-win}
version=$(sed -n 's/^project(QELV7DBParser VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=qeldb-$version-windows-x86_64
stage=$build/package/$name
for program in src/cli/qeldb.exe tools/sdsgen/sdsgen.exe; do
  [ -f "$build/$program" ] || { echo "package-windows: $build/$program is missing: run scripts/test-windows.sh" >&2; exit 1; }
done

rm -rf "$build/package"
mkdir -p "$stage"
# Without the debugging sections, which are most of a RelWithDebInfo program's size.
x86_64-w64-mingw32-strip -o "$stage/qeldb.exe" "$build/src/cli/qeldb.exe"
x86_64-w64-mingw32-strip -o "$stage/sdsgen.exe" "$build/tools/sdsgen/sdsgen.exe"
cp README.md "$stage/README.md"
(cd "$build/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "package-windows: $build/$name.zip"

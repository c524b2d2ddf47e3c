#!/usr/bin/env bash
# Packs the Windows cross build into qeldb-VERSION-windows-x86_64.zip and
# QELV7DBParser-VERSION-x86_64.msi (made with wixl, from msitools): the window with the Qt DLLs,
# plugins and MinGW runtime DLLs it loads, qeldb.exe and sdsgen.exe (linked statically: they
# run from any folder they are copied to), the README and the licence texts. Run after
# scripts/test-windows.sh; both are written into the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QEL_WINDOWS_BUILD:-build-win}
qt=${QEL_QT_WINDOWS_PREFIX:-$(bash scripts/build-qt-windows.sh | tail -n1)}
version=$(sed -n 's/^project(QELV7DBParser VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=qeldb-$version-windows-x86_64
stage=$build/package/$name
for program in src/cli/qeldb.exe tools/sdsgen/sdsgen.exe src/app/QELV7DBParser.exe; do
  [ -f "$build/$program" ] || { echo "package-windows: $build/$program is missing: run scripts/test-windows.sh" >&2; exit 1; }
done
[ -f LICENSE ] || { echo "package-windows: LICENSE is missing at the root" >&2; exit 1; }

rm -rf "$build/package"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/licenses"
# Without the debugging sections, which are most of a RelWithDebInfo program's size.
for program in src/cli/qeldb.exe tools/sdsgen/sdsgen.exe src/app/QELV7DBParser.exe; do
  x86_64-w64-mingw32-strip -o "$stage/$(basename "$program")" "$build/$program"
done
# The plugins the window needs: the Windows platform and its style.
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# The DLLs they load, found by following their imports through Qt's and MinGW's folders (the
# system's own DLLs are in neither).
mingw_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
dll_folders=("$qt/bin" "$mingw_runtime" /usr/x86_64-w64-mingw32/lib)
pending=("$stage/QELV7DBParser.exe" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll")
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -f "$stage/$dll" ] && continue
    for folder in "${dll_folders[@]}"; do
      if [ -f "$folder/$dll" ]; then
        x86_64-w64-mingw32-strip -o "$stage/$dll" "$folder/$dll"
        pending+=("$stage/$dll")
        break
      fi
    done
  done
done
(cd "$stage" && ls ./*.dll platforms/*.dll styles/*.dll | sed 's|^\./||' >"../dlls.txt")
echo "package-windows: the window loads $(tr '\n' ' ' <"$build/package/dlls.txt")"

cp README.md "$stage/README.md"
cp LICENSE "$stage/LICENSE.txt"
# Qt is used under the LGPL 3 by dynamic linking. Debian's copyright file of Qt holds the texts
# of what Qt bundles (FreeType, HarfBuzz, libpng, libjpeg, PCRE2, zlib, double-conversion);
# those of the MinGW runtime name the licences of libstdc++, libgcc and winpthreads.
cp "$qt/LGPL-3.0-only.txt" "$qt/GPL-3.0-only.txt" "$stage/licenses/"
cp /usr/share/doc/libqt6core6/copyright "$stage/licenses/Qt-and-bundled-libraries.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licenses/MinGW-gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/MinGW-w64-winpthreads.txt"
(cd "$build/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "package-windows: $build/$name.zip"

# The MSI: every file of the zip under Program Files, a Start-menu shortcut to the window, an
# entry in Add/Remove Programs; a newer version replaces an older one (MajorUpgrade; wixl has no
# same-version upgrades, so a rebuild of one version installs beside it).
msi=$build/QELV7DBParser-$version-x86_64.msi
wxs=$build/package/QELV7DBParser.wxs
scripts/windows-installer-source.sh "$stage" "$version" >"$wxs"
wixl -a x64 -o "$msi" "$wxs"
echo "package-windows: $msi"

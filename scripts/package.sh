#!/usr/bin/env bash
# Builds the Debian package: scripts/package.sh [BUILD_DIR]. Without BUILD_DIR it configures and
# builds build-package/ (Release, no tests); with one, it packages what that build made. Prints
# the path of the .deb it wrote, under BUILD_DIR/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package

build=${1:-build-package}
if [ $# -eq 0 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF >/dev/null
else
  # Again, so that tools installed since (help2man) are found.
  cmake "$build" >/dev/null
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target QELV7DBParser qeldb sdsgen qel_icons qel_documents
rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/*.deb)
echo "$(pwd)/$deb"

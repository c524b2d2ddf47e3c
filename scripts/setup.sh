#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail

# qt6-base-dev brings the Qt 6 Widgets and Test modules; without recommends, so no desktop
# themes or native dialogs come with it.
# clang and its runtime build the fuzz target (libFuzzer). libxxhash-dev: the hash that checks
# written outputs against what the pass meant to write. nlohmann-json3-dev: qeldb's --json.
# g++-mingw-w64-x86-64-posix and wine64: the Windows cross build and its tests under Wine
# (googletest: the sources the cross build compiles GoogleTest from).
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev clang libclang-rt-14-dev libxxhash-dev nlohmann-json3-dev
  g++-mingw-w64-x86-64-posix wine64 googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Builds the launcher with the game tree inside it.
#   scripts/build.sh            native Linux build   → build/native/corvexa-primara
#   scripts/build.sh windows    Windows x86-64 build → build/windows/CorvexaPrimara.exe
#   scripts/build.sh all        both
# Extra CMake settings pass through the environment, e.g. CMAKE_ARGS="-DCORVEXA_PUBLIC_KEY=…".
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-native}
jobs=$(nproc)

configure() { # dir, extra args…
  local dir=$1; shift
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${CMAKE_ARGS:-} "$@" >/dev/null
  fi
}

if [[ $target == native || $target == all ]]; then
  configure build/native
  cmake --build build/native -j "$jobs"
fi
if [[ $target == windows || $target == all ]]; then
  configure build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
  cmake --build build/windows -j "$jobs"
fi

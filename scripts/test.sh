#!/usr/bin/env bash
# Sets up what is missing, builds both launchers and runs every test suite:
# formatting and lint first (scripts/lint.sh),
# C++ unit tests (native, and the Windows build under wine), black-box launcher tests,
# game logic in the Node sandbox, and the real page in headless Chromium.
set -uo pipefail
cd "$(dirname "$0")/.."
export CI=${CI:-}
scripts/setup.sh --tests || exit 1

failed=()
stage() { # name, command…
  local name=$1; shift
  echo "=== $name"
  local t0=$SECONDS
  if "$@"; then echo "=== $name: ok ($((SECONDS - t0)) s)"; else echo "=== $name: FAILED ($((SECONDS - t0)) s)"; failed+=("$name"); fi
}

node_tests() { # dir [files at once]
  local files; files=$(find "$1" -name '*.test.mjs' 2>/dev/null | sort)
  [[ -z $files ]] && { echo "(no tests in $1)"; return 0; }
  # shellcheck disable=SC2086
  node --test --test-concurrency="${2:-1}" $files
}

stage "format and lint" scripts/lint.sh
stage "build native" scripts/build.sh native || true
stage "unit tests (native)" ctest --test-dir build/native --output-on-failure -j 2
stage "launcher black-box" node_tests tests/launcher
stage "game logic" node_tests tests/game
# BROWSER_JOBS=2 runs two browser files at once (each has its own launcher and Chromium)
stage "browser" node_tests tests/browser "${BROWSER_JOBS:-1}"
stage "build windows" scripts/build.sh windows
stage "windows under wine" scripts/wine-tests.sh

if ((${#failed[@]})); then
  echo "FAILED stages: ${failed[*]}"
  exit 1
fi
echo "all test stages passed"

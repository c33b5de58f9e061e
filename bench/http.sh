#!/usr/bin/env bash
# HTTP benchmark of the launcher's local server against nginx serving the same files, in
# the same run (requests per second, latency, large-file throughput, start-up time).
# Prints figures and ratios; not part of the test command.
#   bench/http.sh [--seconds N] [--connections N]
# Uses the native build (CORVEXA_BUILD_DIR, default build/native) and wrk/nginx from
# scripts/setup.sh --tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CORVEXA_BUILD_DIR:-$PWD/build/native}
for exe in corvexa-primara corvexa-primara-testkey; do
  [[ -x $build/$exe ]] || { echo "bench: $build/$exe missing (run scripts/build.sh native)"; exit 1; }
done
for tool in wrk nginx; do
  command -v "$tool" >/dev/null || [[ -x /usr/sbin/$tool ]] || { echo "bench: $tool missing (run scripts/setup.sh --tests)"; exit 1; }
done
export PATH=$PATH:/usr/sbin CORVEXA_BUILD_DIR=$build
exec node bench/launcher-http.mjs "$@"

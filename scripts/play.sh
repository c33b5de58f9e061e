#!/usr/bin/env bash
# Sets up what is missing, builds the launcher and starts the game.
# Arguments go to the launcher, e.g. scripts/play.sh -serve-only (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh native
exec build/native/corvexa-primara "$@"

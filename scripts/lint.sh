#!/usr/bin/env bash
# Formatting and lint, the first and fastest stage of scripts/test.sh:
# Prettier and ESLint on js/, tools/, tests/ and bench/; clang-format on launcher/.
# `scripts/lint.sh --fix` rewrites the files instead of reporting.
set -uo pipefail
cd "$(dirname "$0")/.."
fix=0
[[ "${1:-}" == "--fix" ]] && fix=1
js_paths=(js tools tests bench eslint.config.mjs)
mapfile -t cpp < <(git ls-files -co --exclude-standard 'launcher/*.cpp' 'launcher/*.h' 'relay/*.cpp' 'relay/*.h' 'bench/*.cpp')
status=0
if ((fix)); then
  npx --no-install prettier --log-level warn --write "${js_paths[@]}" || status=1
  npx --no-install eslint --fix . || status=1
  ((${#cpp[@]})) && { clang-format -i "${cpp[@]}" || status=1; }
else
  npx --no-install prettier --log-level warn --check "${js_paths[@]}" || { echo "lint: run scripts/lint.sh --fix"; status=1; }
  npx --no-install eslint . || status=1
  ((${#cpp[@]})) && { clang-format --dry-run -Werror "${cpp[@]}" || { echo "lint: run scripts/lint.sh --fix"; status=1; }; }
fi
exit $status

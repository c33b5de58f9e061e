#!/usr/bin/env bash
# Runs the Windows build under wine: its unit tests through CTest, then a smoke run of
# CorvexaPrimara.exe served to Linux curl and compared with the native launcher, and the
# relay's contract tests against corvexa-relay.exe.
# Expects scripts/build.sh windows (and native, for the comparison) to have run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
exe=$build/CorvexaPrimara.exe
native=${NATIVE_LAUNCHER:-$root/build/native/corvexa-primara}
[[ -x $exe || -f $exe ]] || { echo "wine-tests: $exe missing (run scripts/build.sh windows)"; exit 1; }
[[ -x $native ]] || { echo "wine-tests: $native missing (run scripts/build.sh native)"; exit 1; }

# A prefix of our own inside the build tree; no display, so a fatal dialog returns at once.
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]+"${pids[@]}"}"; do kill "$p" 2>/dev/null || true; done
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A persistent wineserver makes each wine start cheap; helpers started while stdout is a
# pipe would hold it open, so the boot gets /dev/null for all three.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
timeout -k 5 180 wine wineboot </dev/null >/dev/null 2>&1 || { echo "wine-tests: wineboot failed"; exit 1; }

failed=0
step() { # name, command…
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed=1; fi
}

timeout -k 10 900 ctest --test-dir "$build" --output-on-failure --timeout 120 -j 2 || failed=1

freePort() { node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})'; }
winPath() { local p=${1//\//\\}; echo "Z:$p"; }

versionPrintsOne() {
  local out
  out=$(timeout -k 5 60 wine "$exe" -version </dev/null 2>/dev/null | tr -d '\r')
  [[ $out == 1 ]] || { echo "  -version printed [$out]"; return 1; }
}

waitServing() { # port
  for _ in $(seq 1 300); do
    curl -fsS -o /dev/null "http://127.0.0.1:$1/__corvexa" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "  nothing serves on port $1"; return 1
}

fetchIndex() { # port, prefix → prefix.body, prefix.etag
  curl -fsS -D "$2.headers" -o "$2.body" "http://127.0.0.1:$1/index.html" || return 1
  tr -d '\r' <"$2.headers" | awk -F': ' 'tolower($1)=="etag"{print $2}' >"$2.etag"
}

servesSamePageAsNative() {
  local wport nport
  wport=$(freePort); nport=$(freePort)
  wine "$exe" -serve-only -no-update -port "$wport" -data-dir "$(winPath "$tmp/wdata")" </dev/null >"$tmp/wine.out" 2>/dev/null &
  pids+=($!)
  "$native" -serve-only -no-update -port "$nport" -data-dir "$tmp/ndata" </dev/null >"$tmp/native.out" 2>&1 &
  pids+=($!)
  waitServing "$wport" && waitServing "$nport" || return 1
  fetchIndex "$wport" "$tmp/w" && fetchIndex "$nport" "$tmp/n" || { echo "  index.html fetch failed"; return 1; }
  node tests/wine/same-page.mjs "$(dirname "$native")/gametree" "$tmp/n" "$build/gametree" "$tmp/w" || return 1
  local line; line=$(tr -d '\r' <"$tmp/wine.out")
  [[ $line == "http://127.0.0.1:$wport/index.html" ]] || { echo "  printed [$line]"; return 1; }
}

noBrowserFails() {
  # No browser in the prefix and a CORVEXA_BROWSER that does not exist: the fatal message, code 1.
  local rc=0 port
  port=$(freePort)
  CORVEXA_BROWSER='Z:\nowhere\chrome.exe' timeout -k 5 60 wine "$exe" -no-update -port "$port" \
    -data-dir "$(winPath "$tmp/fdata")" </dev/null >"$tmp/fail.out" 2>"$tmp/fail.err" || rc=$?
  [[ $rc == 1 ]] || { echo "  exit code $rc"; return 1; }
  grep -q "^Il faut Microsoft Edge ou Google Chrome pour afficher le jeu" "$tmp/fail.err" ||
    { echo "  message: $(cat "$tmp/fail.err")"; return 1; }
}

onlySystemDlls() {
  # One self-contained file: every imported DLL comes with Windows.
  local dll bad=0
  for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/{print toupper($3)}'); do
    case $dll in
      KERNEL32.DLL|USER32.DLL|ADVAPI32.DLL|MSVCRT.DLL|WS2_32.DLL|MSWSOCK.DLL|WINHTTP.DLL|SHELL32.DLL|BCRYPT.DLL|CRYPT32.DLL) ;;
      *) echo "  imports $dll"; bad=1 ;;
    esac
  done
  return $bad
}

step "CorvexaPrimara.exe imports only system DLLs" onlySystemDlls
step "CorvexaPrimara.exe -version prints 1" versionPrintsOne
step "CorvexaPrimara.exe without a browser shows the message and ends with 1" noBrowserFails
step "CorvexaPrimara.exe -serve-only serves the native build's index.html and ETag" servesSamePageAsNative
# Updates over WinHTTP from the test update server (the test-key build): content, self-replacement.
# The relay's contract, run by the native test program against the Windows relay under wine.
relayContract() {
  local tests=$root/build/native/relay_contract_tests
  [[ -x $tests ]] || { echo "  $tests missing (run scripts/build.sh native)"; return 1; }
  RELAY_COMMAND="wine $build/corvexa-relay.exe" timeout -k 10 600 "$tests" --gtest_brief=1 </dev/null
}
step "corvexa-relay.exe keeps the relay contract" relayContract
step "updates of the Windows launcher" node tests/wine/updates.mjs "$build/corvexa-primara-testkey.exe"

exit $failed

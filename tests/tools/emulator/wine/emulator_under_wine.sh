#!/usr/bin/env bash
# kestrel-emulator.exe under Wine answers the Linux driver over loopback TCP. The Windows emulator
# starts on a port the system picks; the native `kestrel` host, through the driver object, makes a
# shift's calls against it (open the shift, a receipt with a discount paid in cash with change,
# the last document's numbers); the tape, the journal and the state file that the emulator wrote
# through the Windows file calls are checked. The emulator is then restarted on its state file
# and must go on from the same numbers. Every wait is bounded; the emulator is always stopped.
#   tests/tools/emulator/wine/emulator_under_wine.sh <native build dir> <mingw build dir>
set -euo pipefail
native="$(cd "$1" && pwd)"
cross="$(cd "$2" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
export KESTREL_WINEPREFIX="$cross/wineprefix"
"$root/cmake/wine-run.sh" --init
kestrel="$native/tools/cli/kestrel"
work="$(mktemp -d)"
emulator=""

stop_emulator() {
  [ -n "$emulator" ] || return 0
  kill "$emulator" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$emulator" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$emulator" 2>/dev/null || true
  wait "$emulator" 2>/dev/null || true
  emulator=""
}
trap 'stop_emulator; rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $1"
  echo "--- emulator's stderr"; cat "$work/emulator.err" || true
  echo "--- emulator's log"; tail -n 30 "$work/emulator.log" 2>/dev/null || true
  exit 1
}

# Starts the Windows emulator on a free port and sets $port; Wine's first start in a fresh prefix
# takes a few seconds, so the wait is up to 60 s.
start_emulator() {
  : >"$work/emulator.err"
  "$root/cmake/wine-run.sh" "$cross/tools/emulator/kestrel-emulator.exe" --port 0 --log "Z:$work/emulator.log" \
    --tape "Z:$work/tape.txt" --journal "Z:$work/journal.jsonl" --state "Z:$work/state.json" \
    >/dev/null 2>"$work/emulator.err" &
  emulator=$!
  port=""
  for _ in $(seq 600); do
    port=$(sed -n 's/^kestrel-emulator: listening on 127\.0\.0\.1:\([0-9][0-9]*\).*$/\1/p' "$work/emulator.err")
    [ -n "$port" ] && return 0
    kill -0 "$emulator" 2>/dev/null || break
    sleep 0.1
  done
  fail "kestrel-emulator.exe did not start listening"
}

start_emulator
echo "kestrel-emulator.exe listens on 127.0.0.1:$port"
sed "s/@PORT@/$port/" "$here/shift_run.json" >"$work/run.json"
timeout 120 "$kestrel" --devices "$work/devices" -q run "$work/run.json" >"$work/run.out" 2>&1 ||
  { cat "$work/run.out"; fail "a call of the shift run failed"; }
calls=$(grep -c '"result":true' "$work/run.out" || true)
[ "$calls" -eq 9 ] || { cat "$work/run.out"; fail "9 calls answered True expected, $calls were"; }
grep -q '"method":"GetLastDocInfo","out":\[{"i4":1},{"i4":1},{"i4":2},' "$work/run.out" ||
  fail "GetLastDocInfo does not give shift 1, receipt 1, document 2: $(grep GetLastDocInfo "$work/run.out")"
grep -Eq '^ИТОГ +=166\.00$' "$work/tape.txt" || fail "the tape has no total 166.00"
grep -Eq '^СДАЧА +=34\.00$' "$work/tape.txt" || fail "the tape has no change 34.00"
grep -q '"type":"receipt".*"total":166.00,"paid":200.00,"change":34.00' "$work/journal.jsonl" ||
  fail "the journal has no receipt of 166.00 paid with 200.00"

# The state file outlives the process: a restarted emulator goes on from document 2 in shift 1.
stop_emulator
start_emulator
timeout 60 "$kestrel" --devices "$work/devices" -q settings --set ConnectionType=1 --set IPAddress=127.0.0.1 \
  --set TCPPort="$port" >/dev/null
timeout 60 "$kestrel" --devices "$work/devices" -q state >"$work/state.out" 2>&1 ||
  { cat "$work/state.out"; fail "the state query failed after the restart"; }
grep -Eq '^DocumentNum +2$' "$work/state.out" && grep -Eq '^DayState +1$' "$work/state.out" ||
  { cat "$work/state.out"; fail "the restarted emulator lost the open shift or the document number"; }
echo "kestrel-emulator.exe under Wine: the Linux driver's shift, receipt and state queries answered"

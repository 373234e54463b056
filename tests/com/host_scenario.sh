#!/usr/bin/env bash
# The host's whole life with kestrel.dll under Wine, for one architecture, in a fresh Wine prefix
# of that architecture:
#   1. regsvr32 /s registers the DLL; the registry is read back key by key;
#   2. the script host (cscript, VBScript with a script-class equipment manager) runs the shift
#      against a fresh emulator;
#   3. the compiled client (COM creation by ProgID, a compiled equipment manager) runs the same
#      shift against another fresh emulator, then checks objects side by side, an object released
#      while enabled, and DllCanUnloadNow;
#   4. regsvr32 /u /s removes every key, read back again.
# Both reports and both emulator journals must equal those of the native run of the same
# scenario (build/linux, the driver linked in) against a fresh emulator; the run's own times are
# left out of the comparison.
#   tests/com/host_scenario.sh <linux build> <mingw build> <win32|win64>
set -euo pipefail
linux=$(cd "$1" && pwd)
mingw=$(cd "$2" && pwd)
arch=$3
here=$(cd "$(dirname "$0")" && pwd)
started=$(date +%s)

work="$mingw/host-scenario"
rm -rf "$work"
mkdir -p "$work/devices/kestrel-1"
export WINEPREFIX="$work/prefix" WINEARCH="$arch" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "$arch" = win64 ]; then loader=/usr/lib/wine/wine64; else loader=wine; fi
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
wine_run() { "$loader" "$@"; }

emu_pid=
stop_emulator() {
  if [ -n "$emu_pid" ]; then
    kill "$emu_pid" 2>/dev/null || true
    wait "$emu_pid" 2>/dev/null || true
    emu_pid=
  fi
}
cleanup() {
  stop_emulator
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

# A fresh emulator on an ephemeral loopback port; sets emu_port. Its files start with $1.
start_emulator() {
  "$linux/tools/emulator/kestrel-emulator" --port 0 --journal "$1.journal" --tape "$1.tape" --log "$1.log" \
    >"$1.out" 2>&1 &
  emu_pid=$!
  for _ in $(seq 100); do
    emu_port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1.out")
    [ -n "$emu_port" ] && return 0
    sleep 0.1
  done
  echo "the emulator did not start: $(cat "$1.out")"
  exit 1
}

fail() { echo "host scenario ($arch): $*"; exit 1; }

# The report and the journal of a run, in the form the runs are compared in: UTF-8 with LF; the
# journal without the document times and the fiscal signs computed from them.
normalise() {  # report journal out
  python3 - "$@" <<'PY'
import json, sys
report, journal, out = sys.argv[1:]
raw = open(report, 'rb').read()
text = raw.decode('utf-16') if raw[:2] in (b'\xff\xfe', b'\xfe\xff') else raw.decode('utf-8')
lines = text.replace('\r\n', '\n').rstrip('\n').split('\n')
def strip(o):
    if isinstance(o, dict):
        return {k: strip(v) for k, v in o.items() if k not in ('time', 'fp')}
    if isinstance(o, list):
        return [strip(v) for v in o]
    return o
docs = [json.dumps(strip(json.loads(l)), ensure_ascii=False, sort_keys=True)
        for l in open(journal, encoding='utf-8') if l.strip()]
open(out, 'w', encoding='utf-8').write('\n'.join(lines + ['-- journal'] + docs) + '\n')
PY
}

# Asserts one registry value: key, value name ("" for the default), expected data.
expect_reg() {
  local args=(query "$1")
  if [ -z "$2" ]; then args+=(/ve); else args+=(/v "$2"); fi
  local got
  got=$(wine_run reg "${args[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^ *[^ ].*REG_SZ *//p' | head -n 1) ||
    fail "registry key $1 missing"
  [ "$got" = "$3" ] || fail "registry $1 ${2:-(default)}: '$got', expected '$3'"
}
expect_no_key() {
  if wine_run reg query "$1" >/dev/null 2>&1; then fail "registry key $1 left behind"; fi
}

# Fiscal methods of the scenario that the driver does not provide yet: reported as not run by
# every client instead of being called. Empty once the driver has them all.
not_run=
[ -z "$not_run" ] || echo "-- $arch: not run (not in the driver yet): $not_run"

clsid='{7725C8D7-2546-4D74-8BAF-6618CFB9CD24}'
dll="$mingw/src/com/kestrel.dll"
client="$mingw/tests/com/client/kestrel_com_client.exe"
[ -f "$dll" ] && [ -f "$client" ] || fail "build $mingw first (kestrel.dll, kestrel_com_client.exe)"
cp "$dll" "$client" "$work/"
dll_win=$(winpath "$work/kestrel.dll")

echo "-- $arch: a fresh prefix"
wine_run wineboot -i >/dev/null 2>&1 || true
wineserver -w
prefix_ready=$(date +%s)

echo "-- $arch: regsvr32 /s"
wine_run 'C:\windows\system32\regsvr32.exe' /s "$dll_win" || fail "regsvr32 /s failed"
expect_reg 'HKCR\TavraEq.KestrelONLINE' '' '8.2 Equipment Driver 2.0'
expect_reg 'HKCR\TavraEq.KestrelONLINE\CLSID' '' "$clsid"
expect_reg "HKCR\\CLSID\\$clsid" '' '8.2 Equipment Driver 2.0'
expect_reg "HKCR\\CLSID\\$clsid\\InprocServer32" '' "$dll_win"
expect_reg "HKCR\\CLSID\\$clsid\\InprocServer32" ThreadingModel Apartment
expect_reg "HKCR\\CLSID\\$clsid\\ProgID" '' 'TavraEq.KestrelONLINE'

python3 -c "import sys; open(sys.argv[1], 'w', encoding='utf-16').write('Хлеб ржаной\r\nМолоко 3,2%\r\nИванова А.П.\r\n')" \
  "$work/texts.txt"

echo "-- $arch: the script host (cscript, VBScript)"
start_emulator "$work/vbs"
wine_run 'C:\windows\system32\cscript.exe' //nologo "$(winpath "$here/host_scenario.vbs")" "$emu_port" \
  "$(winpath "$work/devices")" "$(winpath "$work/texts.txt")" "$(winpath "$work/vbs.report")" "$not_run" ||
  fail "the script host failed: $(cat "$work/vbs.report" 2>/dev/null | tr -d '\0' | tail -n 1)"
stop_emulator
wineserver -w
grep -q 'Stop log' "$work/devices/kestrel-1/"ProtocolDebug_*.log ||
  fail "no closing line in the protocol log after the script host unloaded the DLL"

echo "-- $arch: the compiled client"
start_emulator "$work/client"
wine_run "$(winpath "$work/kestrel_com_client.exe")" "$emu_port" "$(winpath "$work/devices")" \
  "$(winpath "$work/client.report")" "$not_run" || fail "the compiled client failed: $(tail -n 1 "$work/client.report" 2>/dev/null)"
stop_emulator
# Every link the driver objects opened was closed, the one of the object released while enabled too.
[ "$(grep -c ' accepted$' "$work/client.log")" = "$(grep -c ' closed$' "$work/client.log")" ] ||
  fail "a link to the emulator was left open: $(grep -E ' (accepted|closed)$' "$work/client.log" | tr '\n' ' ')"

echo "-- $arch: regsvr32 /u /s"
wine_run 'C:\windows\system32\regsvr32.exe' /u /s "$dll_win" || fail "regsvr32 /u /s failed"
expect_no_key 'HKCR\TavraEq.KestrelONLINE'
expect_no_key "HKCR\\CLSID\\$clsid"
wineserver -w

echo "-- $arch: the native run of the same scenario"
mkdir -p "$work/native-devices/kestrel-1"
start_emulator "$work/native"
"$linux/tests/com/client/kestrel_host_scenario" "$emu_port" "$work/native-devices" "$work/native.report" "$not_run" ||
  fail "the native run failed: $(tail -n 1 "$work/native.report" 2>/dev/null)"
stop_emulator

for run in native vbs client; do normalise "$work/$run.report" "$work/$run.journal" "$work/$run.cmp"; done
diff -u "$work/native.cmp" "$work/vbs.cmp" || fail "the script host's results differ from the native run"
diff -u "$work/native.cmp" "$work/client.cmp" || fail "the compiled client's results differ from the native run"
finished=$(date +%s)
echo "host scenario ($arch): passed; prefix $((prefix_ready - started)) s, scenarios $((finished - prefix_ready)) s"

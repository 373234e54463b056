#!/usr/bin/env bash
# The serial code against real lines on pseudo-terminals:
# - the cross-built link tests under Wine with COM7 linked to a pty served by the native
#   kestrel_link_peer, so that the Win32 serial code talks to a registrar over a real line;
# - the serial port's wait for input (tests/platform, SerialPortLateEcho) against
#   tests/platform/late_echo_pty.py on COM8, natively and under Wine.
#   tests/link/wine_serial.sh <native build dir> <mingw build dir>
set -euo pipefail
native="$(cd "$1" && pwd)"
cross="$(cd "$2" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
export KESTREL_WINEPREFIX="$cross/wineprefix"
"$root/cmake/wine-run.sh" --init
mkdir -p "$KESTREL_WINEPREFIX/dosdevices"
fifo="$(mktemp -u)"
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
out="$(mktemp)"
echo_out="$(mktemp)"
pids=()
# The link peer holds the fifo open for writing too (stdin opened read-write), so it never sees
# the end of its input: both peers are stopped with a signal.
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
      exec 3>&-; rm -f "$out" "$echo_out"' EXIT

# The first line a peer prints (its pty's path), once it is there.
pty_of() {
  for _ in $(seq 50); do [ -s "$1" ] && break; sleep 0.1; done
  local pty
  pty="$(head -n1 "$1")"
  [ -n "$pty" ] || { echo "a peer did not start" >&2; exit 1; }
  echo "$pty"
}
# Runs a Windows test program, without the object dump Wine's server prints when a
# pseudo-terminal goes away.
wine_test() {
  "$root/cmake/wine-run.sh" "$@" --gtest_brief=0 2>&1 | { grep -v '^0x[0-9a-f]*:' || true; }
}

"$native/tests/support/link_peer/kestrel_link_peer" <&3 >"$out" &
pids+=($!)
python3 "$root/tests/platform/late_echo_pty.py" >"$echo_out" &
pids+=($!)
link_pty="$(pty_of "$out")"
echo_pty="$(pty_of "$echo_out")"
ln -sfn "$link_pty" "$KESTREL_WINEPREFIX/dosdevices/com7"
ln -sfn "$echo_pty" "$KESTREL_WINEPREFIX/dosdevices/com8"

KESTREL_TEST_REGISTRAR_COM=7 wine_test "$cross/tests/link/kestrel_link_tests.exe" --gtest_filter='ExternalRegistrar.*'
KESTREL_COM8="$echo_pty" KESTREL_TEST_LATE_ECHO_COM=8 "$native/tests/platform/kestrel_platform_tests" \
  --gtest_filter='SerialPortLateEcho.*' --gtest_brief=0
KESTREL_TEST_LATE_ECHO_COM=8 wine_test "$cross/tests/platform/kestrel_platform_tests.exe" --gtest_filter='SerialPortLateEcho.*'

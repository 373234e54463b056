#!/usr/bin/env bash
# Round trips per second through the serial link against kestrel_link_peer on a pseudo-terminal:
# the native build (termios) with KESTREL_COM7 set to the pty, then the Windows build (the Win32
# communications API) under Wine with the prefix's COM7 linked to the same pty.
#   bench/link/serial_round_trips/run.sh <native build dir> <mingw build dir> [seconds]
set -euo pipefail
native="$(cd "$1" && pwd)"
cross="$(cd "$2" && pwd)"
seconds="${3:-3}"
root="$(cd "$(dirname "$0")/../../.." && pwd)"
export KESTREL_WINEPREFIX="$cross/wineprefix"
"$root/cmake/wine-run.sh" --init
fifo="$(mktemp -u)"
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
out="$(mktemp)"
"$native/tests/support/link_peer/kestrel_link_peer" <&3 >"$out" &
peer=$!
trap 'kill $peer 2>/dev/null || true; wait $peer 2>/dev/null || true; exec 3>&-; rm -f "$out"' EXIT
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
pty="$(head -n1 "$out")"
[ -n "$pty" ] || { echo "the peer did not start" >&2; exit 1; }
echo "-- native (termios)"
KESTREL_COM7="$pty" "$native/bench/link/serial_round_trips/kestrel_serial_round_trips" 7 "$seconds"
echo "-- Windows build under Wine (Win32 communications API)"
mkdir -p "$KESTREL_WINEPREFIX/dosdevices"
ln -sfn "$pty" "$KESTREL_WINEPREFIX/dosdevices/com7"
"$root/cmake/wine-run.sh" "$cross/bench/link/serial_round_trips/kestrel_serial_round_trips.exe" 7 "$seconds" 2>&1 |
  { grep -v '^0x[0-9a-f]*:' || true; }

#!/usr/bin/env bash
# Runs the cross-built link tests under Wine with COM7 linked to a pty served by the native
# kestrel_link_peer, so that the Win32 serial code talks to a real line.
#   tests/link/wine_serial.sh <native build dir> <mingw build dir>
set -euo pipefail
native="$(cd "$1" && pwd)"
cross="$(cd "$2" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
export KESTREL_WINEPREFIX="$cross/wineprefix"
"$root/cmake/wine-run.sh" --init
fifo="$(mktemp -u)"
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
out="$(mktemp)"
"$native/tests/support/link_peer/kestrel_link_peer" <&3 >"$out" &
peer=$!
trap 'exec 3>&-; wait $peer 2>/dev/null || true; rm -f "$out"' EXIT
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
pty="$(head -n1 "$out")"
[ -n "$pty" ] || { echo "the peer did not start" >&2; exit 1; }
mkdir -p "$KESTREL_WINEPREFIX/dosdevices"
ln -sfn "$pty" "$KESTREL_WINEPREFIX/dosdevices/com7"
KESTREL_TEST_REGISTRAR_COM=7 "$root/cmake/wine-run.sh" "$cross/tests/link/kestrel_link_tests.exe" \
  --gtest_filter='ExternalRegistrar.*' --gtest_brief=0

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
# The peer holds the fifo open for writing too (stdin opened read-write), so it never sees the
# end of its input: it is stopped with a signal.
trap 'kill $peer 2>/dev/null || true; wait $peer 2>/dev/null || true; exec 3>&-; rm -f "$out"' EXIT
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
pty="$(head -n1 "$out")"
[ -n "$pty" ] || { echo "the peer did not start" >&2; exit 1; }
mkdir -p "$KESTREL_WINEPREFIX/dosdevices"
ln -sfn "$pty" "$KESTREL_WINEPREFIX/dosdevices/com7"
KESTREL_TEST_REGISTRAR_COM=7 "$root/cmake/wine-run.sh" "$cross/tests/link/kestrel_link_tests.exe" \
  --gtest_filter='ExternalRegistrar.*' --gtest_brief=0 2>&1 | { grep -v '^0x[0-9a-f]*:' || true; }
# (The filter drops the object dump Wine's server prints when the pseudo-terminal goes away.)

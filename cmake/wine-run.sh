#!/usr/bin/env bash
# Runs a cross-built Windows test program under Wine, in a prefix of its own inside the build
# tree (KESTREL_WINEPREFIX, set by the test script). Console programs only.
set -euo pipefail
: "${KESTREL_WINEPREFIX:?set KESTREL_WINEPREFIX to the Wine prefix in the build tree}"
export WINEPREFIX="$KESTREL_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
case "${KESTREL_WINEARCH:-win32}" in
  win32) export WINEARCH=win32 ;;
  *) export WINEARCH=win64 ;;
esac
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
[ "${1:-}" = "--init" ] && exit 0
exec wine "$@"

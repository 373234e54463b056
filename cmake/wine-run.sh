#!/usr/bin/env bash
# Runs a cross-built Windows test program under Wine, in a prefix of its own inside the build
# tree: KESTREL_WINEPREFIX, or "wineprefix" in the build tree above the current folder.
# Console programs only.
set -euo pipefail
if [ -z "${KESTREL_WINEPREFIX:-}" ]; then
  d=$PWD
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  [ -f "$d/CMakeCache.txt" ] || { echo "wine-run.sh: no build tree above $PWD; set KESTREL_WINEPREFIX" >&2; exit 2; }
  KESTREL_WINEPREFIX="$d/wineprefix"
fi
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

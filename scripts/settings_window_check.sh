#!/usr/bin/env bash
# The settings window under Wine on a virtual X display: starts the native emulator on a free
# loopback port, runs kestrel_settings_window_check.exe (it loads kestrel.dll as the host does,
# opens the window through ShowSettingsDlg, checks it like a user, opens every table dialog against
# the emulator and reads it) and turns the windows it saved into PNG files under build/screenshots/
# (generated on each run, not kept in the repository). The driver's device folder (its debug log)
# is build/window-check/devices, emptied on each run.
#   bash scripts/settings_window_check.sh [linux build dir] [mingw build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build/linux}
mingw=${2:-build/mingw-i686}
exe="$mingw/tests/support/settings_window_check/kestrel_settings_window_check.exe"
emulator="$linux/tools/emulator/kestrel-emulator"
shots="$PWD/build/screenshots"
devices="$PWD/build/window-check/devices"
rm -rf "$shots" "$devices" && mkdir -p "$shots" "$devices"
export KESTREL_WINEPREFIX="${KESTREL_WINEPREFIX:-$PWD/$mingw/wineprefix}"
cmake/wine-run.sh --init

log=$(mktemp)
"$emulator" --port 0 >"$log" 2>&1 &
emu=$!
trap 'kill $emu 2>/dev/null || true; wait $emu 2>/dev/null || true; rm -f "$log"' EXIT
port=""
for _ in $(seq 1 100); do
  port=$(grep -oE '127\.0\.0\.1:[0-9]+' "$log" | head -n 1 | cut -d: -f2 || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the emulator did not start:"; cat "$log"; exit 1; }

winshots=$(WINEPREFIX="$KESTREL_WINEPREFIX" winepath -w "$shots" 2>/dev/null)
windevices=$(WINEPREFIX="$KESTREL_WINEPREFIX" winepath -w "$devices" 2>/dev/null)
# The prefix's Wine processes belong to one X display: end them before and after this display.
WINEPREFIX="$KESTREL_WINEPREFIX" wineserver -k 2>/dev/null || true
# Windows opens .log files with Notepad; a fresh Wine prefix knows no program for them.
WINEPREFIX="$KESTREL_WINEPREFIX" WINEDEBUG=-all wine reg add 'HKLM\Software\Classes\.log' /ve /d txtfile /f >/dev/null 2>&1
WINEPREFIX="$KESTREL_WINEPREFIX" wineserver -k 2>/dev/null || true
status=0
# Bounded: a window left open would keep the run waiting.
timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash -c 'cmake/wine-run.sh "$@"; s=$?; export WINEPREFIX="$KESTREL_WINEPREFIX"; timeout 30 wineserver -w || wineserver -k; exit $s' _ "$exe" "$port" "$winshots" "$windevices" \
  || status=$?
WINEPREFIX="$KESTREL_WINEPREFIX" wineserver -k 2>/dev/null || true
[ "$status" = 124 ] && echo "the window check did not end within 300 s"

# BMP to PNG with the small converter beside this script (no imaging package needed).
for bmp in "$shots"/*.bmp; do
  [ -f "$bmp" ] || continue
  python3 scripts/bmp_to_png.py "$bmp" "${bmp%.bmp}.png"
  rm -f "$bmp"
done
echo "screenshots of the settings window: $shots"
ls "$shots"
exit $status

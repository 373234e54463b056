#!/usr/bin/env bash
# The settings window under Wine on a virtual X display: starts the native emulator on a free
# loopback port, runs kestrel_settings_window_check.exe (it loads kestrel.dll as the host does,
# opens the window through ShowSettingsDlg, checks it like a user, opens every table dialog against
# the emulator and reads it) and turns the windows it saved into PNG files under build/screenshots/
# (generated on each run, not kept in the repository). A second run at 144 dpi checks the layout
# scaled. The driver's device folder (its debug log) is build/window-check/devices, emptied on
# each run.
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
wine_reg() { WINEPREFIX="$KESTREL_WINEPREFIX" WINEDEBUG=-all wine reg "$@" >/dev/null 2>&1; }
# The screen's DPI of the prefix, as Wine reads it; the second run raises it, and it is set back
# to 96 afterwards, also when the run fails.
set_dpi() {
  wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
  wine_reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f
  WINEPREFIX="$KESTREL_WINEPREFIX" wineserver -k 2>/dev/null || true
}
trap 'set_dpi 96; kill $emu 2>/dev/null || true; wait $emu 2>/dev/null || true; rm -f "$log"' EXIT

# One run of the check program on its own virtual display; the prefix's Wine processes belong to
# one X display, so they are ended before and after it. Bounded: a window left open would keep
# the run waiting.
run_check() {
  local s=0
  WINEPREFIX="$KESTREL_WINEPREFIX" wineserver -k 2>/dev/null || true
  timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c 'cmake/wine-run.sh "$@"; s=$?; export WINEPREFIX="$KESTREL_WINEPREFIX"; timeout 30 wineserver -w || wineserver -k; exit $s' \
    _ "$exe" "$port" "$winshots" "$windevices" "$@" || s=$?
  WINEPREFIX="$KESTREL_WINEPREFIX" wineserver -k 2>/dev/null || true
  [ "$s" = 124 ] && echo "the window check did not end within 300 s"
  return $s
}

# Windows opens .log files with Notepad; a fresh Wine prefix knows no program for them.
wine_reg add 'HKLM\Software\Classes\.log' /ve /d txtfile /f
set_dpi 96
status=0
echo "-- at 96 dpi: the whole window"
run_check || status=$?
echo "-- at 144 dpi: the layout"
set_dpi 144
run_check --layout 144 || status=$?
set_dpi 96

# BMP to PNG with the small converter beside this script (no imaging package needed).
for bmp in "$shots"/*.bmp; do
  [ -f "$bmp" ] || continue
  python3 scripts/bmp_to_png.py "$bmp" "${bmp%.bmp}.png"
  rm -f "$bmp"
done
echo "screenshots of the settings window: $shots"
ls "$shots"
exit $status

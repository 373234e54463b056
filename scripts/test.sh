#!/usr/bin/env bash
# Every test: the native suite, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the suite cross-built with MinGW-w64 (i686) and run under Wine; the 64-bit DLL is built too.
# Installs what it needs first; a second run reuses the build trees under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
configure() {  # preset
  [ -f "build/$1/CMakeCache.txt" ] || cmake --preset "$1" >/dev/null
}

run_suite() {  # preset
  configure "$1"
  cmake --build "build/$1" -j "$jobs"
  ctest --test-dir "build/$1" -j "$jobs" --output-on-failure
}

echo "== native"
run_suite linux

echo "== native under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite linux-asan

echo "== Windows i686 under Wine"
export KESTREL_WINEPREFIX="$PWD/build/mingw-i686/wineprefix"
configure mingw-i686
cmake/wine-run.sh --init
run_suite mingw-i686

echo "== Windows x64 (build only)"
configure mingw-x64
cmake --build build/mingw-x64 -j "$jobs"

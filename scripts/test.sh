#!/usr/bin/env bash
# Every test: the native suite, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the suite cross-built with MinGW-w64 (i686) and run under Wine, the 64-bit DLL, and the DLL
# registered and driven by a script host and a compiled client in fresh 32- and 64-bit Wine prefixes.
# Installs what it needs first; a second run reuses the build trees under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
configure() {  # preset
  [ -f "build/$1/CMakeCache.txt" ] || cmake --preset "$1" >/dev/null
}

run_suite() {  # preset [test programs at once]
  configure "$1"
  cmake --build "build/$1" -j "$jobs"
  ctest --test-dir "build/$1" -j "${2:-$jobs}" --output-on-failure
}

bash scripts/check-os-seam.sh

# The native programs spend most of their time waiting on the emulator over sockets and
# pseudo-terminals, so twice as many run at once as there are cores.
echo "== native"
run_suite linux $((2 * jobs))

echo "== native under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite linux-asan $((2 * jobs))

echo "== Windows i686 under Wine"
export KESTREL_WINEPREFIX="$PWD/build/mingw-i686/wineprefix"
configure mingw-i686
cmake/wine-run.sh --init
run_suite mingw-i686
echo "-- the Win32 serial code against a pseudo-terminal through COM7"
bash tests/link/wine_serial.sh build/linux build/mingw-i686
echo "-- kestrel-emulator.exe under Wine, driven by the Linux driver over loopback TCP"
bash tests/tools/emulator/wine/emulator_under_wine.sh build/linux build/mingw-i686
echo "-- the settings window on a virtual display, against the emulator"
bash scripts/settings_window_check.sh build/linux build/mingw-i686

echo "== fuzzers (libFuzzer, a short run each)"
if ls fuzz/*/CMakeLists.txt >/dev/null 2>&1; then
  configure fuzz
  cmake --build build/fuzz -j "$jobs"
  for f in $(find build/fuzz/fuzz -type f -perm -u+x -name '*fuzz_*' | sort); do
    name=$(basename "$f")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=$(find fuzz -path "*/corpus/${name#kestrel_fuzz_}" -type d | head -n 1)
    # A harness's own libFuzzer options, if it has any: fuzz/<folder>/<name>.flags, one line.
    flags=$(cat $(find fuzz -name "${name#kestrel_fuzz_}.flags" | head -n 1) /dev/null 2>/dev/null | head -n 1)
    echo "-- $name"
    if ! "$f" -max_total_time="${KESTREL_FUZZ_SECONDS:-10}" $flags -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/" \
        "$corpus" $seeds >"build/fuzz/$name.log" 2>&1; then
      tail -n 40 "build/fuzz/$name.log"
      echo "fuzzer $name failed"
      exit 1
    fi
    grep -E '^Done [0-9]+ runs' "build/fuzz/$name.log" || true
  done
fi

echo "== Windows x64 (the DLL and the host scenario's client)"
configure mingw-x64
cmake --build build/mingw-x64 -j "$jobs" --target kestrel_com kestrel_com_client

echo "== kestrel.dll in the host's hands: regsvr32, the script host and the compiled client, 32 and 64 bits"
bash tests/com/host_scenario.sh build/linux build/mingw-i686 win32
bash tests/com/host_scenario.sh build/linux build/mingw-x64 win64

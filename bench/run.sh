#!/usr/bin/env bash
# Builds the benchmarks of the linux preset and runs each program with repeated runs, reporting
# the median, mean, spread and coefficient of variation of every figure. Keeps the console text,
# the JSON results and a description of the machine (processors, CPU model, load average before
# and after) under build/bench-results/, and prints the medians at the end.
#
#   bash bench/run.sh                 # every benchmark, 5 repetitions
#   REPETITIONS=9 bash bench/run.sh   # more repetitions
#   FILTER='Stack/' bash bench/run.sh # only the benchmarks whose name matches
#
# Needs what scripts/install-deps.sh installs (Google Benchmark, libmuparser-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${REPETITIONS:-5}
filter=${FILTER:-.}
out=build/bench-results
programs=(driver/kestrel_driver_bench link/kestrel_link_bench templates/kestrel_templates_bench)

[ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null
cmake --build build/linux -j "$(nproc)" --target "${programs[@]##*/}"

mkdir -p "$out"
{
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "processors: $(nproc)"
  grep -m1 'model name' /proc/cpuinfo || true
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$out/machine.txt"

for p in "${programs[@]}"; do
  name=${p##*/}
  echo "== $name"
  "build/linux/bench/$p" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_out="$out/$name.json" --benchmark_out_format=json 2>&1 |
    tee "$out/$name.txt"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/machine.txt"

echo
echo "== medians ($repetitions repetitions each); the machine:"
cat "$out/machine.txt"
grep -h '_median' "$out"/kestrel_*_bench.txt

#!/usr/bin/env bash
# Fuzzing at length: builds every libFuzzer harness (the fuzz preset) and runs each for the given
# number of seconds, one after the other, keeping its corpus under build/fuzz/corpus/<name> so a
# later run goes on from where this one stopped. Findings (crashes, leaks, time-outs) are written
# to build/fuzz/findings/<name>/. Prints a summary line per harness: executions, corpus size,
# findings.
#
#   bash scripts/fuzz.sh 1800            # half an hour each
#   bash scripts/fuzz.sh 60 host_arrays  # only the harnesses whose name contains the word
#   KESTREL_FUZZ_RUNS=10000000 nice -n 19 bash scripts/fuzz.sh 1800   # stop each at 10 million runs
#                                                                      # or half an hour, whichever first
#   KESTREL_FUZZ_TIMEOUT=30 bash scripts/fuzz.sh 1800 host_arrays       # a unit slower than 30 s (default
#                                                                      # 10 s) is a finding; big host
#                                                                      # arrays take seconds under ASan
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [NAME-PART]}
only=${2:-}
jobs=${KESTREL_JOBS:-2}
runs_limit=${KESTREL_FUZZ_RUNS:+-runs=$KESTREL_FUZZ_RUNS}

[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "$jobs"

summary=()
status=0
for f in $(find build/fuzz/fuzz -type f -perm -u+x -name '*fuzz_*' | sort); do
  name=$(basename "$f")
  [ -z "$only" ] || [[ "$name" == *"$only"* ]] || continue
  corpus="build/fuzz/corpus/$name"
  findings="build/fuzz/findings/$name"
  mkdir -p "$corpus" "$findings"
  seeds=$(find fuzz -path "*/corpus/${name#kestrel_fuzz_}" -type d | head -n 1)
  # A harness's own libFuzzer options, if it has any: fuzz/<folder>/<name>.flags, one line.
  flags=$(cat $(find fuzz -name "${name#kestrel_fuzz_}.flags" | head -n 1) /dev/null 2>/dev/null | head -n 1)
  log="build/fuzz/$name.long.log"
  echo "-- $name for ${seconds} s"
  result=ok
  if ! "$f" -max_total_time="$seconds" $runs_limit $flags -max_len=4096 -timeout="${KESTREL_FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" $seeds >"$log" 2>&1; then
    result=FAILED
    status=1
    tail -n 30 "$log"
  fi
  runs=$(grep -Eo '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo "?")
  took=$(grep -Eo '^Done [0-9]+ runs in [0-9]+ second' "$log" | grep -Eo '[0-9]+ second' | grep -Eo '[0-9]+' || echo "$seconds")
  summary+=("$(printf '%-36s %12s executions in %5s s  %6s corpus files  %3s findings  %s' "$name" "$runs" "$took" \
    "$(find "$corpus" -type f | wc -l)" "$(find "$findings" -type f | wc -l)" "$result")")
done

echo "== summary (${seconds} s each)"
printf '%s\n' "${summary[@]}"
exit "$status"

#!/usr/bin/env bash
# Runs the template fuzzers briefly: each harness for SECONDS seconds, starting from the seeds
# kept here, with new inputs written to a temporary folder (the seeds stay untouched).
# Usage: fuzz/templates/run_brief.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build folder of the fuzz preset}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in expression template; do
  mkdir -p "$work/$name"
  seeds=()
  [ -d "$here/corpus/$name" ] && seeds=("$here/corpus/$name")
  echo "fuzzing $name for ${seconds}s"
  rc=0
  "$build/fuzz/templates/kestrel_fuzz_$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$work/" "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$work/$name.log"
    echo "fuzzing $name failed ($rc)"
    exit "$rc"
  fi
  grep -E '^Done' "$work/$name.log"
done

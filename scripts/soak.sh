#!/usr/bin/env bash
# The soak: N fiscal receipts (default 10,000) through Invoke against the in-process emulator,
# one in twenty with a random link fault, every failed receipt repeated as a cashier would. Checks
# that the journal holds exactly the receipts the host was told succeeded, and prints the counts and
# the resident memory after the first 1,000 receipts and at its highest afterwards.
#
#   bash scripts/soak.sh            # 10,000 receipts
#   bash scripts/soak.sh 50000
set -euo pipefail
cd "$(dirname "$0")/.."
receipts=${1:-10000}
[ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null
cmake --build build/linux -j "${KESTREL_JOBS:-2}" --target kestrel_reliability_tests
KESTREL_SOAK_RECEIPTS="$receipts" build/linux/tests/reliability/kestrel_reliability_tests --gtest_filter='Soak.*'

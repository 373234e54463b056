#!/usr/bin/env bash
# The soak: N fiscal receipts (default 10,000) through Invoke, one in twenty with a random link
# fault, every failed receipt repeated as a cashier would; checks that the journal holds exactly the
# receipts the host was told succeeded. Twice: against the emulator in the test's process, and
# against the kestrel-emulator program in a process of its own, where the driver process's resident
# memory after the first 1,000 receipts and at its highest afterwards must stay within 1 MB. Prints
# the counts and the memory figures of both.
#
#   bash scripts/soak.sh            # 10,000 receipts
#   bash scripts/soak.sh 50000
set -euo pipefail
cd "$(dirname "$0")/.."
receipts=${1:-10000}
[ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null
cmake --build build/linux -j "${KESTREL_JOBS:-2}" --target kestrel_reliability_tests
KESTREL_SOAK_RECEIPTS="$receipts" build/linux/tests/reliability/kestrel_reliability_tests --gtest_filter='Soak.*'

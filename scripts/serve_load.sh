#!/usr/bin/env bash
# The load run of kestrel serve: concurrent HTTP clients (default 8) print receipts (default 200
# each) through the service on two virtual registrars, 5% of them meeting an injected fault, every
# receipt that did not succeed repeated with its idempotency key. Checks that the registrars'
# journals hold exactly the receipts the clients were told succeeded, none twice, and prints the
# latency per receipt (median, 99th percentile) and the receipts per second.
#
#   bash scripts/serve_load.sh            # 8 clients x 200 receipts
#   bash scripts/serve_load.sh 400 16     # 16 clients x 400 receipts
set -euo pipefail
cd "$(dirname "$0")/.."
receipts=${1:-200}
clients=${2:-8}
[ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null
cmake --build build/linux -j "${KESTREL_JOBS:-2}" --target kestrel_serve_tests
KESTREL_SERVE_LOAD_RECEIPTS="$receipts" KESTREL_SERVE_LOAD_CLIENTS="$clients" \
  build/linux/tests/tools/serve/kestrel_serve_tests --gtest_filter='ServeLoadTest.*'

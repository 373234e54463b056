#!/usr/bin/env bash
# The main job: builds the native tools and runs the command-line host's demonstration, a shift
# and a receipt against the embedded emulator. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
[ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null
cmake --build build/linux -j "$(nproc)"
if [ -x build/linux/tools/cli/kestrel ]; then
  exec build/linux/tools/cli/kestrel demo "$@"
fi
echo "The command-line host is not built yet; the core's tests:"
exec ctest --test-dir build/linux --output-on-failure

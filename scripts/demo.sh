#!/usr/bin/env bash
# The main job: installs what it needs, builds the command-line host and runs its demonstration,
# a shift's work on the driver against the virtual registrar started in-process. Options are
# passed on (for example --serial for the pseudo-terminal link, --tape FILE, --journal FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
[ -f build/linux/CMakeCache.txt ] || cmake --preset linux >/dev/null
cmake --build build/linux --target kestrel-cli -j "$(nproc)"
exec build/linux/tools/cli/kestrel demo "$@"

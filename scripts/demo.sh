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
# Until the command-line host exists, the main job is the virtual registrar: it listens on
# 127.0.0.1:7778, prints its paper tape here and keeps its journal and state under build/demo.
mkdir -p build/demo
echo "Virtual registrar (127.0.0.1:7778 unless --port says otherwise; Ctrl-C stops it); journal and state in build/demo/"
exec build/linux/tools/emulator/kestrel-emulator --journal build/demo/journal.jsonl \
  --state build/demo/register.json "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it; every argument
# goes to the client (for example: -server host:9000 -insecure).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target zelmora-ui
exec "$build/cmd/ui/zelmora-ui" "$@"

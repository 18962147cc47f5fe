#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build (unit, server and GUI tests under Xvfb), then the unit tests again built
# with AddressSanitizer and UBSan.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"
jobs="$(nproc)"
export GRPC_DNS_RESOLVER=native
export GRPC_VERBOSITY=NONE

build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300 -LE gui
# The GUI tests drive a real window with synthetic input and wait on its
# frames, so they run one at a time, and one that a loaded machine made miss
# a frame gets another try.
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --test-dir "$build" --output-on-failure -j1 --timeout 300 -L gui --repeat until-pass:3

asan="$here/build-asan"
cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DZELMORA_SANITIZE=ON -DZELMORA_BENCH=OFF >/dev/null
cmake --build "$asan" -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$asan" --output-on-failure -j"$jobs" --timeout 300 -LE gui

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build (unit, server and GUI tests under Xvfb), then the unit tests again built
# with AddressSanitizer and UBSan, then each fuzz target for a bounded time.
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

# Fuzzing: every target of fuzz/, built with clang under ASan and UBSan (only
# the libraries the targets link), runs from its seeds in fuzz/corpus for a
# bounded time; what it finds new goes to a scratch folder, a crash ends the run.
fuzz="$here/build-fuzz"
cmake -S "$here" -B "$fuzz" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DZELMORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" >/dev/null
cmake --build "$fuzz" -j"$jobs" --target fuzz
fuzz_seconds="${ZELMORA_FUZZ_SECONDS:-30}"
for src in "$here"/fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  scratch="$(mktemp -d)"
  seeds="$here/fuzz/corpus/$name"
  mkdir -p "$seeds"
  echo "fuzzing $name for ${fuzz_seconds}s" >&2
  "$fuzz/fuzz/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$fuzz/$name-" "$scratch" "$seeds"
  rm -rf "$scratch"
done

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build (unit and server tests with the checks of the sources themselves, then
# the GUI tests under Xvfb), then the unit tests again built
# with AddressSanitizer and UBSan, then each fuzz target for a bounded time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"
jobs="$(nproc)"
export GRPC_DNS_RESOLVER=native
export GRPC_VERBOSITY=NONE
# The compiler cache hits across clones in other folders: paths below the
# clone are hashed relative to it, and with -g the working directory would
# otherwise be part of every hash.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1

# Each stage's elapsed time, printed as it ends and again at the end (also
# when a stage fails), with the GUI tests that needed another try.
summary=()
current=""
started=0
elapsed() { printf '%dm%02ds' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)); }
finish() {
  [ -z "$current" ] || summary+=("$(printf 'stage %-10s %s FAILED' "$current" "$(elapsed)")")
  printf '%s\n' "${summary[@]}" >&2
}
trap finish EXIT
stage() {
  current="$1"
  started="$SECONDS"
  shift
  "$@"
  summary+=("$(printf 'stage %-10s %s' "$current" "$(elapsed)")")
  echo "${summary[-1]}" >&2
  current=""
}

# The GUI tests drive a real window with synthetic input and wait on its
# frames, so they run one at a time. An X server without a window manager can
# still lose synthetic input on a loaded machine, which no wait can see, so a
# test that fails gets another try; every test that needed one is named, so
# that a flake that grows is seen before it fails three times.
gui_tests() {
  local log notes status=0
  log="$(mktemp)"
  xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --test-dir "$build" --output-on-failure -j1 --timeout 300 -L gui \
    --repeat until-pass:3 2>&1 | tee "$log" || status=$?
  notes="$("$here/scripts/ctest-retries.sh" <"$log")"
  rm -f "$log"
  [ -n "$notes" ] || notes="no GUI test needed another try"
  echo "$notes" >&2
  while IFS= read -r line; do summary+=("$line"); done <<<"$notes"
  return "$status"
}

build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_BENCH=ON >/dev/null
stage build cmake --build "$build" -j"$jobs"
stage unit ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300 -LE gui
stage gui gui_tests

asan="$here/build-asan"
cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DZELMORA_SANITIZE=ON -DZELMORA_BENCH=OFF >/dev/null
stage asan-build cmake --build "$asan" -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
stage asan-unit ctest --test-dir "$asan" --output-on-failure -j"$jobs" --timeout 300 -LE gui

# Fuzzing: every target of fuzz/, built with clang under ASan and UBSan (only
# the libraries the targets link), runs from its seeds in fuzz/corpus for a
# bounded time; what it finds new goes to a scratch folder, a crash ends the run.
fuzz="$here/build-fuzz"
cmake -S "$here" -B "$fuzz" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DZELMORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" >/dev/null
fuzz_seconds="${ZELMORA_FUZZ_SECONDS:-30}"
fuzz_all() {
  cmake --build "$fuzz" -j"$jobs" --target fuzz
  for src in "$here"/fuzz/*_fuzz.cpp; do
    local name scratch seeds
    name="$(basename "$src" .cpp)"
    scratch="$(mktemp -d)"
    seeds="$here/fuzz/corpus/$name"
    mkdir -p "$seeds"
    echo "fuzzing $name for ${fuzz_seconds}s" >&2
    "$fuzz/fuzz/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$fuzz/$name-" "$scratch" "$seeds"
    rm -rf "$scratch"
  done
}
stage fuzz fuzz_all

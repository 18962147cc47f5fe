#!/usr/bin/env bash
# Reads the output of a ctest run with --repeat until-pass:N and prints one
# line for each test that passed only after failing:
#   retried: <test> (passed on try <k>)
# and one for each that never passed.
set -euo pipefail
awk '
  match($0, /Test +#[0-9]+: [^ ]+ /) {
    name = substr($0, RSTART, RLENGTH)
    sub(/^Test +#[0-9]+: /, "", name)
    sub(/ $/, "", name)
    if (!(name in tries)) order[++n] = name
    tries[name]++
    passed[name] = ($0 ~ / Passed +[0-9.]+ sec/)
  }
  END {
    for (i = 1; i <= n; i++) {
      t = order[i]
      if (passed[t] && tries[t] > 1) printf "retried: %s (passed on try %d)\n", t, tries[t]
      else if (!passed[t]) printf "failed: %s (%d tries)\n", t, tries[t]
    }
  }
'

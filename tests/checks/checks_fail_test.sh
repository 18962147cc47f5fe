#!/usr/bin/env bash
# The source checks pass on a small clean tree and fail, naming the place, on
# each way of breaking it: a misformatted file, an area including another
# area, the shell, or another area through a relative path.
set -euo pipefail
scripts="$1"
repo="$2"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

clean() {
  rm -rf "$tree"/*
  cp "$repo/.clang-format" "$tree/"
  mkdir -p "$tree/ui/page/common" "$tree/ui/page/kanban" "$tree/ui/page/code" "$tree/ui/shell"
  printf '#pragma once\nint Shared();\n' >"$tree/ui/page/common/list.h"
  printf '#include <string>\n\n#include "ui/page/common/list.h"\n#include "ui/toolkit/flex.h"\n' \
    >"$tree/ui/page/kanban/board.cpp"
  printf '#pragma once\n#include "ui/shell/app.h"\n' >"$tree/ui/page/common/uses_shell.h"
}
fails() {  # fails <script> <what it must name>
  local out
  if out="$("$scripts/$1" "$tree" 2>&1)"; then
    echo "$1 passed on a tree with $2" >&2
    return 1
  fi
  grep -qF -- "$2" <<<"$out" || { echo "$1 did not name $2: $out" >&2; return 1; }
}

clean
"$scripts/check-format.sh" "$tree"
"$scripts/check-layering.sh" "$tree"

printf 'int  Badly ( );\n' >"$tree/ui/page/code/repos.cpp"
fails check-format.sh "ui/page/code/repos.cpp:1:"

for include in '"ui/page/code/repos.h"' '<ui/page/code/repos.h>' '"ui/shell/app.h"' \
  '"../code/repos.h"'; do
  clean
  printf '  #  include %s\n' "$include" >>"$tree/ui/page/kanban/board.cpp"
  fails check-layering.sh "ui/page/kanban/board.cpp:5: the kanban screens include"
done
echo "both checks pass on the clean tree and fail on each broken one"

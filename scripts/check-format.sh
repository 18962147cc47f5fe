#!/usr/bin/env bash
# Fails, naming each place, when a C++ file of the project is not as
# clang-format writes it with the repo's .clang-format: the sources in the
# checkout, tracked or new, never the build folders.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
format="${CLANG_FORMAT:-clang-format}"
cd "$root"
command -v "$format" >/dev/null || { echo "$format not found" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' '*.inc'; }
else
  list() { find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0; }
fi
files=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] && files+=("$f")
done < <(list)
[ "${#files[@]}" -gt 0 ] || { echo "no C++ files found under $root" >&2; exit 1; }
printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc)" "$format" --dry-run --Werror

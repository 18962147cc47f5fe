#!/usr/bin/env bash
# Fails, naming each include, when a screen area (ui/page/<area>, other than
# common) includes another area or the shell: an area includes its own files,
# ui/page/common and the layers below the screens (ui/api, ui/toolkit,
# ui/theme, ui/util, ui/debug). What two areas share belongs in common.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
status=0
found=0
for dir in "$root"/ui/page/*/; do
  area="$(basename "$dir")"
  [ "$area" = common ] && continue
  found=1
  include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">]'
  while IFS=: read -r file line text; do
    [[ "$text" =~ $include ]] || continue
    path="${BASH_REMATCH[1]}"
    case "$path" in
      ui/page/common/* | "ui/page/$area"/*) continue ;;
      ui/page/* | ui/shell/* | ../* | */../*) ;;
      *) continue ;;
    esac
    echo "${file#"$root"/}:$line: the $area screens include $path" >&2
    status=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' "$dir" || true)
done
[ "$found" -eq 1 ] || { echo "no screen areas under $root/ui/page" >&2; exit 1; }
exit "$status"

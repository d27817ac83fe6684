#!/usr/bin/env bash
# Fails on a C++ file of the repository that clang-format would change, naming it.
# Usage: check_format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . \( -name '*.cpp' -o -name '*.h' \) -not -path './build*')
fi
((${#files[@]})) || { echo "no C++ files found in $1"; exit 1; }
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
  printf 'clang-format would change %s\n' "${bad[@]}"
  echo "format them with: clang-format -i FILE"
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"

#!/usr/bin/env bash
# Fails when a source file of ours differs from what clang-format makes of it with
# the repository's .clang-format. Give file names to check only those.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
[ ${#files[@]} -eq 0 ] && exit 0
"$format" --style=file --dry-run -Werror "${files[@]}"

#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted as .clang-format says. The formatter's version is
# pinned: another version formats some constructs differently. With --fix, formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "$formatter is missing: run scripts/setup.sh" >&2; exit 1; }

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
else
  "$formatter" --dry-run --Werror "${files[@]}"
fi

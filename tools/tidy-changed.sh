#!/bin/bash
# Runs clang-tidy (the checks of .clang-tidy) over the .cpp files changed against a base
# revision: committed, staged or not, compared with the point where the branch left the base.
#
# Usage: tools/tidy-changed.sh [BASE] [BUILD_DIR]
#   BASE       a revision; default origin/main when that exists, else HEAD~1
#   BUILD_DIR  a folder configured by CMake (it writes compile_commands.json); default build
#   CLANG_TIDY the clang-tidy to run; default clang-tidy-14, else clang-tidy
# Exit status: 0 when clang-tidy has nothing to say, 1 when it warns or a file does not
# compile, 2 when it cannot run.
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"

base=${1:-}
if [[ -z $base ]]; then
  if git rev-parse -q --verify origin/main >/dev/null; then base=origin/main; else base=HEAD~1; fi
fi
build=${2:-build}
tidy=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || true)}
if [[ -z $tidy ]]; then
  echo "tidy-changed: clang-tidy not found (apt-get install clang-tidy)" >&2
  exit 2
fi
if [[ ! -f $build/compile_commands.json ]]; then
  echo "tidy-changed: no $build/compile_commands.json; configure first: cmake -S . -B $build" >&2
  exit 2
fi
if ! fork=$(git merge-base "$base" HEAD 2>/dev/null); then
  echo "tidy-changed: no revision $base" >&2
  exit 2
fi

mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$fork" -- '*.cpp')
if ((${#files[@]} == 0)); then
  echo "tidy-changed: no .cpp file changed since $base ($(git rev-parse --short "$fork"))"
  exit 0
fi
echo "tidy-changed: ${#files[@]} file(s) changed since $base ($(git rev-parse --short "$fork"))"

status=0
for f in "${files[@]}"; do
  echo "== $f"
  # clang-tidy's own exit status is non-zero only for errors; any warning counts here too.
  if ! out=$("$tidy" -p "$build" --quiet "$f" 2>&1); then status=1; fi
  out=$(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' <<<"$out" || true)
  if [[ -n $out ]]; then
    printf '%s\n' "$out"
    if grep -q -E ': (warning|error):' <<<"$out"; then status=1; fi
  fi
done
exit $status

#!/usr/bin/env bash
# Configures and builds one configuration:  build.sh [release|sanitize|fuzz]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-release}
case "$config" in
  release)  dir="$root/build";      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  # Line tables are all a sanitizer report needs to name files and lines; full debug
  # information in every statically linked test made this build about 19 GB.
  sanitize) dir="$root/build-asan"; flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
                                           -DGLINTPANE_SANITIZE=ON -DGLINTPANE_BUILD_BENCH=OFF) ;;
  fuzz)     dir="$root/build-fuzz"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTPANE_FUZZ=ON
                                           -DGLINTPANE_BUILD_TESTS=OFF -DGLINTPANE_BUILD_BENCH=OFF) ;;
  *) echo "usage: build.sh [release|sanitize|fuzz]" >&2; exit 2 ;;
esac
# Clang 16 for every configuration: GCC 12 mishandles temporaries that live across a
# co_await (destroyed early or twice). The code names such values before awaiting them,
# but clang is what the tests and the sanitizers have run with.
flags+=(-DCMAKE_CXX_COMPILER=clang++-16)
command -v ccache >/dev/null && flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
# The build's own output goes to stderr: callers read the folder from the last line of
# stdout, and a failed build must still show why.
cmake --build "$dir" --parallel "$(nproc)" >&2
echo "$dir"

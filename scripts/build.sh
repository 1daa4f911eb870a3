#!/usr/bin/env bash
# Configures and builds one configuration:  build.sh [release|sanitize]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-release}
case "$config" in
  release)  dir="$root/build";      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir="$root/build-asan"; flags=(-DCMAKE_BUILD_TYPE=Debug -DGLINTPANE_SANITIZE=ON -DGLINTPANE_BUILD_BENCH=OFF) ;;
  *) echo "usage: build.sh [release|sanitize]" >&2; exit 2 ;;
esac
# Clang 16 for both configurations: GCC 12 mishandles temporaries that live across a
# co_await (destroyed early or twice), which this code base is full of by design.
flags+=(-DCMAKE_CXX_COMPILER=clang++-16)
command -v ccache >/dev/null && flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
echo "$dir"

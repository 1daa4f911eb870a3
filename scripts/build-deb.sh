#!/usr/bin/env bash
# Builds the Debian package (a release build with Debian's own hardening flags, in
# build-deb/) and checks it with lintian when lintian is installed:
#   build-deb.sh [output folder]        the package's path is the last line printed
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-deb"
out=$(realpath -m "${1:-$dir/packages}")

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
# The package's program is stripped: no debug information to build first.
cxxflags=$(sed -E 's/(^| )-g( |$)/\1-g0\2/g' <<<"$cxxflags")
flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS=$cxxflags"
       "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
       -DGLINTPANE_BUILD_TESTS=OFF -DGLINTPANE_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++-16)
command -v ccache >/dev/null && flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "${GLINTPANE_BUILD_JOBS:-$(nproc)}" >&2
mkdir -p "$out"
cpack --config "$dir/CPackConfig.cmake" -B "$out" >&2
package=$(ls "$out"/glintpane_*.deb)
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --tag-display-limit 0 -I "$package" >&2
else
  echo "lintian is not installed: the package was not checked" >&2
fi
echo "$package"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside a private network
# namespace:  test.sh [release|sanitize] [extra ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-release}; [ $# -gt 0 ] && shift
"$root/scripts/setup.sh"
dir=$("$root/scripts/build.sh" "$config" | tail -n1)
if [ "$config" = sanitize ]; then
  # Every test and every peer it starts inherits these; any report fails the test
  # (tests/support/run-test.sh), a leak included: the suppressions cover only other
  # libraries' own leaks. GLINTPANE_DETECT_LEAKS=0 turns leak detection off;
  # ASAN_OPTIONS=fast_unwind_on_malloc=0 (added to these) gives a leak's whole stack, slowly.
  # intercept_tls_get_addr=0: this glibc keeps a loaded library's thread-local block in
  # an ordinary heap block, which the leak check scans as one anyway; the runtime's own
  # guess at such a block reads a bogus range when the block starts 16 bytes into a page,
  # and its leak check then dies now and again ("Tracer caught signal 11").
  export ASAN_OPTIONS="detect_leaks=${GLINTPANE_DETECT_LEAKS:-1}:abort_on_error=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export GLINTPANE_TEST_PRELOAD="$dir/tests/libglintpane_keep_libraries_loaded.so"
fi
"$root/tests/run-in-netns.sh" ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" "$@"

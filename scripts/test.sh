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
  # (tests/support/run-test.sh). GLINTPANE_DETECT_LEAKS=1 adds LeakSanitizer, whose
  # suppressions cover only other libraries' leaks; it is off by default while
  # coroutines still suspended at exit are reported as leaks.
  export ASAN_OPTIONS="detect_leaks=${GLINTPANE_DETECT_LEAKS:-0}:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
exec "$root/tests/run-in-netns.sh" ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" "$@"

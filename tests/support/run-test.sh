#!/usr/bin/env bash
# Runs one test executable in a private environment:
#   run-test.sh offscreen|display <executable> [args...]
# Each run gets its own HOME, XDG folders and temporary folder, so no test reads or
# writes the user's settings; "display" also starts a private Xvfb for the test, whose
# screen is GLINTPANE_TEST_SCREEN (default 1920x1080x24).
set -euo pipefail
mode=$1; shift

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/glintpane-test.XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$sandbox"
}
trap cleanup EXIT

mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/data" "$sandbox/cache" "$sandbox/runtime" "$sandbox/tmp"
chmod 700 "$sandbox/runtime"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data"
export XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime" TMPDIR="$sandbox/tmp"
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
export QT_QUICK_CONTROLS_STYLE=Material
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-qt.qpa.*=false}"

if [ "$mode" = display ]; then
  exec 3<> "$sandbox/displayfd"
  Xvfb -displayfd 3 -screen 0 "${GLINTPANE_TEST_SCREEN:-1920x1080x24}" -nolisten tcp -noreset >"$sandbox/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    num=$(head -n1 "$sandbox/displayfd" 2>/dev/null || true)
    [ -n "$num" ] && break
    sleep 0.05
  done
  [ -n "${num:-}" ] || { echo "Xvfb did not start:" >&2; cat "$sandbox/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$num" QT_QPA_PLATFORM=xcb
else
  unset DISPLAY
  export QT_QPA_PLATFORM=offscreen
fi

# In the sanitizer configuration every report, this test's own and its child
# processes' (the peers of the namespace tests), goes to a file here, and any report
# fails the test whatever its exit status says.
reports="$sandbox/sanitizer"
if [ -n "${ASAN_OPTIONS:-}" ]; then
  mkdir -p "$reports"
  # A test whose instances still have work under way when they end (a call to a peer
  # that never answers, a quit in the middle of a capture) turns the leak check off for
  # itself alone: that work's coroutine frames are left at exit. Every other report
  # still fails it.
  [ -n "${GLINTPANE_TEST_CALLS_LEFT_AT_EXIT:-}" ] && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
  export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/report"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$reports/report"
fi
# Libraries the test and its children load stay loaded to the end, so that
# LeakSanitizer can tell their own data from leaks (tests/sanitizer/).
test_env=()
[ -n "${GLINTPANE_TEST_PRELOAD:-}" ] && test_env=(env "LD_PRELOAD=$GLINTPANE_TEST_PRELOAD${LD_PRELOAD:+:$LD_PRELOAD}")

cd "$sandbox"
status=0
"${test_env[@]}" "$@" || status=$?
if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "=== sanitizer report $(basename "$report")" >&2
    cat "$report" >&2
  done
  [ "$status" -eq 0 ] && status=1
fi
exit "$status"

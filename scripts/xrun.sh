#!/usr/bin/env bash
# Developer helper: runs a command under a private Xvfb inside a private network
# namespace, and saves a screenshot of the display after a delay.
#   xrun.sh <seconds> <screenshot.png> <command...>
set -euo pipefail
delay=$1 shot=$2; shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/tests/run-in-netns.sh" bash -c '
  delay=$1 shot=$2; shift 2
  Xvfb :77 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xp=$!
  sleep 0.5
  export DISPLAY=:77 QT_QPA_PLATFORM=xcb
  "$@" & ap=$!
  sleep "$delay"
  import -window root "$shot" || true
  kill $ap 2>/dev/null; wait $ap 2>/dev/null || true
  kill $xp; wait $xp 2>/dev/null || true
' xrun "$delay" "$shot" "$@"

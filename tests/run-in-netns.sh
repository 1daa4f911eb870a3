#!/usr/bin/env bash
# Runs a command inside a new network namespace where only loopback is up, so that
# nothing it starts can reach a real network, even by mistake.
set -euo pipefail
inner='ip link set lo up && ip link set lo multicast on && exec "$@"'
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net -- bash -c "$inner" netns "$@"
else
  exec unshare -rn -- bash -c "$inner" netns "$@"
fi

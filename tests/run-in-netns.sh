#!/usr/bin/env bash
# Runs a command inside a new network namespace where only loopback is up, so that
# nothing it starts can reach a real network, even by mistake.
set -euo pipefail
# Ephemeral ports above the fixed ports the tests use (41283 and near it), so a port
# the kernel hands out for a free one never collides with a test's fixed one.
inner='ip link set lo up && ip link set lo multicast on && { sysctl -qw net.ipv4.ip_local_port_range="50000 65000" || true; } && exec "$@"'
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net -- bash -c "$inner" netns "$@"
else
  exec unshare -rn -- bash -c "$inner" netns "$@"
fi

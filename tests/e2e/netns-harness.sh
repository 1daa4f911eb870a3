#!/usr/bin/env bash
# Private "hosts" for end-to-end tests of discovery: network namespaces joined on one
# private switch, optionally each with a D-Bus system bus and an avahi-daemon of its own.
#
#   netns-harness.sh run  [--hosts N] [--avahi[=LIST]] [--subnet A.B.C] -- COMMAND [ARGS...]
#       Sets the hosts up, runs COMMAND where the harness was started (not inside a
#       host) with GLINTPANE_NETNS_DIR set, and tears everything down when COMMAND
#       ends, fails or the harness is interrupted. Exits with COMMAND's status.
#   netns-harness.sh hold [--hosts N] [--avahi[=LIST]] [--subnet A.B.C]
#       Sets the hosts up, prints "ready <dir>" on stdout and keeps them until its
#       standard input reaches end of file (a test keeps the pipe open while it runs;
#       when the test dies, the pipe closes and everything goes).
#   netns-harness.sh exec [--dir DIR] HOST -- COMMAND [ARGS...]
#       Runs COMMAND inside host HOST (1..N) of the set-up in DIR (default
#       $GLINTPANE_NETNS_DIR), with DBUS_SYSTEM_BUS_ADDRESS pointing at that host's
#       own bus (or at a socket that does not exist), GLINTPANE_NETNS_HOST=HOST and
#       GLINTPANE_NETNS_IP=<its address>. COMMAND ends with the host at tear-down.
#
#   --slow-link BYTES_PER_S:DELAY_MS (2 hosts only) joins the hosts by a VDE wire
#       instead of the switch: a vde_switch with a tap "eth0" in each host and a
#       wirefilter between the two that limits each direction to that bandwidth and
#       delays it by that many milliseconds, as a Wi-Fi-like link does.
# Defaults: 2 hosts, subnet 10.77.0 (host i has A.B.C.i/24 on its "eth0"), no avahi.
# --avahi starts a dbus-daemon and an avahi-daemon in every host; --avahi=1,3 starts
# avahi only in hosts 1 and 3, the others get a bus without a daemon on it.
# Every host has a route for 224.0.0.0/4 on eth0, so multicast leaves through it.
# Must run as root (tests/run-in-netns.sh gives a fresh namespace to start from).
# Exit status 77: namespaces cannot be created here (a test skips on it); any other
# failure of the set-up is an error.
#
# How it stays contained: each host (and the switch) is a holder process made by
# `unshare --net --mount --pid`; its namespaces exist only as long as it lives. The
# holders die with the harness even when the harness is killed outright (parent-death
# signal), and every process started in a host (daemons, commands) lives in the host's
# PID namespace, so it dies with its holder. Each host mounts its own /run (avahi's
# socket and PID file), and avahi-daemon only ever sees the host's own eth0.
set -euo pipefail

readonly HARNESS="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

die() { echo "netns-harness: $*" >&2; exit 1; }
unavailable() { echo "netns-harness: namespaces unavailable: $*" >&2; exit 77; }

# --- exec ------------------------------------------------------------------------

host_env() {
    local dir=$1 host=$2
    local bus="unix:path=$dir/h$host/no-bus"
    [ -S "$dir/h$host/bus" ] && bus="unix:path=$dir/h$host/bus"
    echo "DBUS_SYSTEM_BUS_ADDRESS=$bus" "GLINTPANE_NETNS_HOST=$host" \
        "GLINTPANE_NETNS_IP=$(cat "$dir/subnet").$host"
}

cmd_exec() {
    local dir=${GLINTPANE_NETNS_DIR:-}
    if [ "${1:-}" = --dir ]; then dir=$2; shift 2; fi
    local host=${1:?host number}; shift
    [ "${1:-}" = -- ] && shift
    [ -n "$dir" ] && [ -f "$dir/h$host/pid" ] || die "no host $host (is GLINTPANE_NETNS_DIR set?)"
    local pid
    pid=$(cat "$dir/h$host/pid")
    # shellcheck disable=SC2046
    exec nsenter -t "$pid" -n -m -p -- env $(host_env "$dir" "$host") "$@"
}

# --- set-up and tear-down ----------------------------------------------------------

hosts=2
avahi_hosts=()
subnet=10.77.0
slow_link=""
dir=""
holders=()   # unshare PIDs, in the harness's own PID namespace
daemons=()   # "host:name" of the daemons to stop before the holders go

parse_options() {
    while [ $# -gt 0 ]; do
        case "$1" in
            --hosts) hosts=$2; shift 2 ;;
            --avahi) avahi_hosts=(all); shift ;;
            --avahi=*) IFS=, read -r -a avahi_hosts <<<"${1#--avahi=}"; shift ;;
            --subnet) subnet=$2; shift 2 ;;
            --slow-link) slow_link=$2; shift 2 ;;
            --) shift; break ;;
            *) break ;;
        esac
    done
    [[ "$hosts" =~ ^[0-9]+$ ]] && [ "$hosts" -ge 1 ] && [ "$hosts" -le 200 ] || die "bad --hosts $hosts"
    [[ "$subnet" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "bad --subnet $subnet"
    if [ -n "$slow_link" ]; then
        [[ "$slow_link" =~ ^[0-9]+:[0-9]+$ ]] || die "bad --slow-link $slow_link"
        [ "$hosts" -eq 2 ] || die "--slow-link joins exactly 2 hosts"
    fi
    rest=("$@")
}

# Runs a command in the namespaces of a holder (net, mount and PID).
in_ns() {
    local pid=$1; shift
    nsenter -t "$pid" -n -m -p -- "$@"
}

# Runs a command in a holder's network namespace only (PIDs stay those seen here).
in_net() {
    local pid=$1; shift
    nsenter -t "$pid" -n -- "$@"
}

# Starts one holder; its PID (as seen here) goes to $dir/<name>/pid. It must be forked
# by this shell itself so that the parent-death signal follows this shell's death.
start_holder() {
    local name=$1
    mkdir -p "$dir/$name"
    setpriv --pdeathsig KILL -- \
        unshare --net --mount --pid --fork --kill-child=KILL --mount-proc -- sleep infinity &
    local upid=$!
    holders+=("$upid")
    local child=""
    for _ in $(seq 1 100); do
        child=$(cat "/proc/$upid/task/$upid/children" 2>/dev/null || true)
        child=${child%% *}
        [ -n "$child" ] && break
        kill -0 "$upid" 2>/dev/null || break
        sleep 0.02
    done
    [ -n "$child" ] || unavailable "unshare --net --mount --pid failed"
    echo "$child" >"$dir/$name/pid"
}

write_dbus_config() {
    local hd=$1
    cat >"$hd/dbus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$hd/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
}

write_avahi_config() {
    local hd=$1 host=$2
    cat >"$hd/avahi.conf" <<EOF
[server]
host-name=glintpane-h$host
use-ipv4=yes
use-ipv6=no
allow-interfaces=eth0
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000

[wide-area]
enable-wide-area=no

[publish]
publish-workstation=no
publish-hinfo=no
publish-addresses=yes

[reflector]
enable-reflector=no
EOF
}

# Starts a daemon inside a host; the shell there writes its in-namespace PID first.
start_daemon() {
    local host=$1 name=$2; shift 2
    local hd="$dir/h$host"
    in_ns "$(cat "$hd/pid")" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$hd/bus" \
        sh -c 'echo $$ > "$0"; exec "$@"' "$hd/$name.pid" "$@" >"$hd/$name.log" 2>&1 &
    daemons+=("$host:$name")
}

bus_call() {
    local hd=$1; shift
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$hd/bus" dbus-send --system --print-reply "$@" 2>/dev/null
}

wants_avahi() {
    local host=$1 h
    for h in "${avahi_hosts[@]}"; do
        [ "$h" = all ] || [ "$h" = "$host" ] && return 0
    done
    return 1
}

start_bus() {
    local host=$1
    local hd="$dir/h$host"
    # Private /run (avahi's socket and PID file) and no static services of the machine.
    in_ns "$(cat "$hd/pid")" sh -c 'mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon /run/dbus &&
        if [ -d /etc/avahi/services ]; then mount -t tmpfs tmpfs /etc/avahi/services; fi'
    write_dbus_config "$hd"
    start_daemon "$host" dbus dbus-daemon --config-file="$hd/dbus.conf" --nofork --nopidfile
    for _ in $(seq 1 250); do [ -S "$hd/bus" ] && break; sleep 0.02; done
    [ -S "$hd/bus" ] || die "dbus-daemon of host $host did not start: $(cat "$hd/dbus.log")"
}

start_avahi() {
    local host=$1
    local hd="$dir/h$host"
    write_avahi_config "$hd" "$host"
    start_daemon "$host" avahi avahi-daemon -f "$hd/avahi.conf" --no-drop-root --no-chroot --no-rlimits
    # Ready once the daemon answers on the bus with the state "running" (2).
    for _ in $(seq 1 250); do
        if bus_call "$hd" --dest=org.freedesktop.Avahi / org.freedesktop.Avahi.Server.GetState |
            grep -q 'int32 2'; then
            return 0
        fi
        sleep 0.02
    done
    die "avahi-daemon of host $host did not start: $(cat "$hd/avahi.log")"
}

setup() {
    [ "$(id -u)" -eq 0 ] || unavailable "needs root"
    for tool in unshare nsenter setpriv ip; do
        command -v "$tool" >/dev/null || unavailable "$tool is missing"
    done
    if [ ${#avahi_hosts[@]} -gt 0 ]; then
        for tool in dbus-daemon dbus-send avahi-daemon; do
            command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
        done
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/glintpane-netns.XXXXXX")
    echo "$subnet" >"$dir/subnet"
    echo "$hosts" >"$dir/hosts"

    start_holder switch
    local sw
    sw=$(cat "$dir/switch/pid")
    if [ -n "$slow_link" ]; then
        setup_slow_link
        return 0
    fi
    # Snooping off: every port hears every group, as on a plain switch.
    in_net "$sw" ip link add br0 type bridge mcast_snooping 0 || unavailable "no bridge in a namespace"
    in_net "$sw" ip link set br0 up
    local i pid
    for i in $(seq 1 "$hosts"); do
        start_holder "h$i"
        pid=$(cat "$dir/h$i/pid")
        in_net "$sw" ip link add "p$i" type veth peer name eth0 netns "$pid" ||
            unavailable "cannot create a veth pair"
        in_net "$sw" ip link set "p$i" master br0 up
        in_net "$pid" sh -c "ip link set lo up && ip addr add $subnet.$i/24 dev eth0 &&
            ip link set eth0 up && ip route add 224.0.0.0/4 dev eth0" || die "cannot configure host $i"
    done
    if [ ${#avahi_hosts[@]} -gt 0 ]; then
        for i in $(seq 1 "$hosts"); do
            start_bus "$i"
            if wants_avahi "$i"; then start_avahi "$i"; fi
        done
    fi
}

# Two hosts on a VDE wire. Every VDE process runs inside a holder's PID namespace, so
# it ends with its holder like everything else.
setup_slow_link() {
    for tool in vde_switch wirefilter; do
        command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs vde2)"
    done
    [ -c /dev/net/tun ] || unavailable "no /dev/net/tun for the VDE taps"
    local bandwidth=${slow_link%%:*} delay=${slow_link#*:} i pid
    for i in 1 2; do
        start_holder "h$i"
        pid=$(cat "$dir/h$i/pid")
        in_ns "$pid" vde_switch --sock "$dir/h$i/vde" --tap eth0 --daemon \
            --pidfile "$dir/h$i/vde.pid" >"$dir/h$i/vde.log" 2>&1 || die "vde_switch of host $i failed"
        for _ in $(seq 1 250); do [ -S "$dir/h$i/vde/ctl" ] && break; sleep 0.02; done
        in_net "$pid" sh -c "ip link set lo up && ip addr add $subnet.$i/24 dev eth0 &&
            ip link set eth0 up && ip route add 224.0.0.0/4 dev eth0" || die "cannot configure host $i"
    done
    in_ns "$(cat "$dir/switch/pid")" wirefilter -v "$dir/h1/vde:$dir/h2/vde" -b "$bandwidth" -d "$delay" \
        --daemon --pidfile "$dir/switch/wirefilter.pid" >"$dir/switch/wirefilter.log" 2>&1 ||
        die "wirefilter failed"
    # The wire is up once a connection attempt across it is refused by host 2.
    local answer
    for _ in $(seq 1 100); do
        answer=$(in_net "$(cat "$dir/h1/pid")" timeout 1 bash -c "exec 3<>/dev/tcp/$subnet.2/9" 2>&1 || true)
        [[ "$answer" == *refused* ]] && return 0
        sleep 0.05
    done
    die "the VDE wire does not carry packets"
}

teardown() {
    local status=$?
    trap - EXIT INT TERM HUP
    set +e
    local entry host name pid
    # Daemons first, by their PIDs, so that avahi says goodbye on the switch.
    for entry in "${daemons[@]}"; do
        host=${entry%%:*}; name=${entry#*:}
        pid=$(cat "$dir/h$host/$name.pid" 2>/dev/null)
        [ -n "$pid" ] && in_ns "$(cat "$dir/h$host/pid")" kill -TERM "$pid" 2>/dev/null
    done
    [ ${#daemons[@]} -gt 0 ] && sleep 0.2
    # Killing a holder's unshare kills the holder, and with it its whole PID namespace.
    for pid in "${holders[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    wait 2>/dev/null
    [ -n "$dir" ] && rm -rf "$dir"
    exit "$status"
}

cmd_setup() {
    local mode=$1; shift
    parse_options "$@"
    trap teardown EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    setup
    export GLINTPANE_NETNS_DIR="$dir" GLINTPANE_NETNS_HARNESS="$HARNESS"
    if [ "$mode" = hold ]; then
        echo "ready $dir"
        cat >/dev/null || true
        return 0
    fi
    [ ${#rest[@]} -gt 0 ] || die "run needs a command"
    local status=0
    "${rest[@]}" || status=$?
    return "$status"
}

case "${1:-}" in
    run|hold) mode=$1; shift; cmd_setup "$mode" "$@" ;;
    exec) shift; cmd_exec "$@" ;;
    *) sed -n '2,30p' "$HARNESS" >&2; exit 2 ;;
esac

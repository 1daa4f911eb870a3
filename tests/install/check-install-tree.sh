#!/usr/bin/env bash
# `cmake --install` lays out what a desktop needs, valid and named by the one desktop id,
# for a system-wide install (as a package does, with DESTDIR) and a per-user one into a
# prefix with a blank in it:  check-install-tree.sh <build dir> <source dir>
set -euo pipefail
build=$1 src=$2
. "$(dirname "$0")/desktop-files.sh"
need_tools desktop-file-validate appstreamcli
id=$(desktop_id "$src")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
check_tree "$scratch/root/usr" "$id" /usr/bin/glintpane
# Launcher, metainfo and icons together, as a software centre reads them.
report=$(appstreamcli validate-tree --no-net "$scratch/root" 2>&1) || fail "appstreamcli validate-tree: $report"

# Exec must be the absolute path of the installed program, quoted because of the blank.
prefix="$scratch/home of someone/.local"
cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree "$prefix" "$id" "\"$prefix/bin/glintpane\""
echo "installed trees are complete and valid"

#!/usr/bin/env bash
# The Debian package made from the build: its files lie where the desktop finds them, it
# depends on its libraries and QML modules by package name, and it installs into an
# empty dpkg root:  check-deb.sh <build dir> <source dir>
set -euo pipefail
build=$1 src=$2
. "$(dirname "$0")/desktop-files.sh"
need_tools cpack dpkg dpkg-deb dpkg-shlibdeps desktop-file-validate
id=$(desktop_id "$src")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb=$(ls "$scratch/out"/glintpane_*_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = glintpane ] || fail "the package is not named glintpane"

depends=$(dpkg-deb -f "$deb" Depends)
for name in libqt6core6 libqt6gui6 libqt6quick6 libqt6network6 libssl3 libavahi-client3 libqcoro6core0 \
  libspng0 libx11-6 libqt6svg6 qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts \
  qml6-module-qtquick-dialogs qml6-module-qtquick-shapes; do
  grep -qE "(^|, )$name( |,|$)" <<<"$depends" || fail "Depends lacks $name: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/glintpane "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
  "./usr/share/icons/hicolor/48x48/apps/$id.png" "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
  ./usr/share/man/man1/glintpane.1.gz ./usr/share/doc/glintpane/copyright ./usr/share/doc/glintpane/changelog.gz; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
outside=$(grep -vE '^\./(usr/.*)?$' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The dependencies are not in this empty root; the files and the package database are.
dpkg --root="$root" --force-depends -i "$deb" >/dev/null 2>"$scratch/dpkg.err" || fail "dpkg -i: $(cat "$scratch/dpkg.err")"
dpkg --root="$root" -s glintpane | grep -qx "Status: install ok installed" || fail "not installed"
check_launcher "$root/usr/share/applications/$id.desktop" "$id" /usr/bin/glintpane
[ -x "$root/usr/bin/glintpane" ] || fail "no program in /usr/bin"
echo "package $(basename "$deb") is complete and installs"

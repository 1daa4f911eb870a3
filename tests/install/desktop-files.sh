# Shared by the install checks: the desktop id, failing, skipping, and the checks of one
# installed tree's launcher, icons and metainfo.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Exits with CTest's skip code when a tool is missing.
need_tools() {
  local missing=() tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: not installed: ${missing[*]} (scripts/setup.sh installs them)"
    exit 77
  fi
}

# The one desktop id: launcher, icon and metainfo are all named by it.
desktop_id() {
  local id
  id=$(sed -nE 's/.*kDesktopAppId = QStringLiteral\("([^"]+)"\).*/\1/p' "$1/core/startup/application_id.h")
  [ -n "$id" ] || fail "no desktop id in core/startup/application_id.h"
  echo "$id"
}

# The width and height in a PNG's header, "WxH"; fails for anything but a PNG.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$1 is not a PNG"
  local -a b
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# check_launcher <launcher file> <id> <expected Exec value>
check_launcher() {
  local launcher=$1 id=$2 exec=$3 report
  [ -f "$launcher" ] || fail "no launcher at $launcher"
  report=$(desktop-file-validate "$launcher" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  grep -qxF "Exec=$exec" "$launcher" || fail "$launcher does not start $exec: $(grep '^Exec=' "$launcher")"
  grep -qxF "Icon=$id" "$launcher" || fail "$launcher names another icon"
  grep -qxF "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" "$launcher" ||
    fail "$launcher does not ask for KWin's screenshot interface"
}

# check_tree <prefix> <id> <expected Exec value>: the files under share/ where desktops
# look for them.
check_tree() {
  local prefix=$1 id=$2 exec=$3 size png metainfo report
  [ -x "$prefix/bin/glintpane" ] || fail "no program at $prefix/bin/glintpane"
  check_launcher "$prefix/share/applications/$id.desktop" "$id" "$exec"
  for size in 16 22 24 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || fail "no $size px icon"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
    # A blank or one-colour square would be an icon that failed to render.
    if command -v identify >/dev/null; then
      [ "$(identify -format '%k' "$png")" -gt 8 ] || fail "$png has hardly any colours"
    fi
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
  metainfo="$prefix/share/metainfo/$id.metainfo.xml"
  [ -f "$metainfo" ] || fail "no metainfo at $metainfo"
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
  grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
}

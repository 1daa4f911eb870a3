#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Glintpane needs.
# Idempotent: packages already present are not touched and no network is used then.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-16 libclang-rt-16-dev llvm-16 clang-format-14
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  qt6-l10n-tools libqt6svg6 qt6-qpa-plugins libqt6opengl6-dev
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-dialogs qml6-module-qtquick-shapes
  qml6-module-qttest qml6-module-qt-labs-folderlistmodel qt6-xdgdesktopportal-platformtheme
  qcoro-qt6-dev libssl-dev openssl libhttp-parser-dev libavahi-client-dev libspng-dev zlib1g-dev libisal-dev libdeflate-dev
  libx11-dev libxext-dev libxfixes-dev libxrandr-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils trayer dbus avahi-daemon avahi-utils
  imagemagick optipng maim iproute2 util-linux libglib2.0-dev
  sway swaybg grim pipewire xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk qt6-wayland
  wl-clipboard wtype
  # The screen-reader road: the accessibility bus, a reader of its tree, and Orca (which
  # brings speech-dispatcher; with no sound it speaks only to its debug file).
  at-spi2-core python3-pyatspi orca
  # The installed tree's launcher and metainfo checks; lintian only for scripts/build-deb.sh.
  desktop-file-utils appstream lintian
  # Only bench_capture_road --slow-link: a rate-limited, delayed wire between two hosts.
  vde2
  mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

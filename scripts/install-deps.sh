#!/usr/bin/env bash
# Installs what building, running and testing Vantreo needs on Debian 12 (as root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev qt6-translations-l10n qt6-qpa-plugins libqt6svg6
  libgtest-dev
  ffmpeg
  # The command line's recipe for several machines, and its test.
  parallel
  python3
  clang libclang-rt-14-dev
  fonts-dejavu-core
  # The desktop tests: an X server with a window manager, a session bus with
  # the accessibility bus, Debian's python with X and accessibility bindings,
  # key presses as a keyboard gives them, the system locales' sources, and the
  # menu entry's validators.
  xvfb x11-utils openbox xdotool
  dbus-daemon dbus-bin at-spi2-core
  python3-xlib python3-pyatspi
  locales
  desktop-file-utils appstream
  # The Debian packages: Debian's build flags and dependency finder, the file
  # type probe that cpack uses, and Debian's package checker.
  dpkg-dev file lintian
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]} (run this script as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

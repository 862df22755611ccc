#!/usr/bin/env bash
# The one list of system packages Vardel needs to build, run and test on Debian 12.
# Installs only what is missing; uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache clang-format clang-tidy
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev
    libsqlite3-dev libexpat1-dev libhamlib-dev libhamlib-utils
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth openbox xdotool imagemagick famfamfam-flag-png
    dbus at-spi2-core python3-pyatspi
    fonts-dejavu-core fonts-liberation
    hamradio-files gnuplot-doc
    postgresql libpq-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

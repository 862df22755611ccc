#!/usr/bin/env bash
# Builds Vardel's Debian package with CPack, unpacks it into a temporary root with dpkg-deb and
# starts the installed command there on Qt's offscreen platform: it must still be running after a
# second (a program that cannot start ends at once). Checks the menu entry on the way. Run after
# a build, by hand or from the test command:
#
#   bash scripts/check-package.sh [build-folder]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$(readlink -f "${1:-$repo/build}")"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

cmake --build "$build" --target vardel >/dev/null
(cd "$build" && cpack -G DEB -B "$root/out" >/dev/null)
package="$(ls "$root"/out/vardel_*.deb)"
dpkg-deb --info "$package" | grep -q 'Depends:.*libqt6widgets6' || { echo "no Qt dependency in $package"; exit 1; }
dpkg-deb -x "$package" "$root/install"

entry="$root/install/usr/share/applications/vardel.desktop"
grep -qx 'Categories=Network;HamRadio;' "$entry" || { echo "the menu entry needs one main category"; exit 1; }
grep -qx 'Exec=vardel' "$entry" || { echo "the menu entry does not start the installed command"; exit 1; }
for part in usr/bin/vardel usr/libexec/vardel/vardel usr/share/icons/hicolor/128x128/apps/vardel.png \
    usr/share/man/man1/vardel.1 usr/share/doc/vardel/html/Welcome.html; do
    [ -e "$root/install/$part" ] || { echo "missing from the package: /$part"; exit 1; }
done

# The installed command, started as the menu entry starts it, in a home of its own.
mkdir -p "$root/home"
status=0
HOME="$root/home" QT_QPA_PLATFORM=offscreen timeout -k 3 2 "$root/install/usr/bin/vardel" >/dev/null 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
    echo "the installed program ended at once or did not end when told to (status $status)"
    exit 1
fi
[ -e "$root/home/Vardel/Database/Vardel(c)_v5.00.Zep" ] || { echo "no log in ~/Vardel"; exit 1; }
echo "package $(basename "$package") installs and starts"

#!/usr/bin/env bash
# Installs what is missing, builds Vardel and starts it. It keeps its Database, Temporary and
# Help folders in the folder it is started from: ~/Vardel, or the folder given as argument.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
# Only the program: the tests and benchmarks are built by test-all.sh.
cmake --build build --target vardel -j "$(nproc)"

logbook="$(mkdir -p "${1:-$HOME/Vardel}" && cd "${1:-$HOME/Vardel}" && pwd)"

# The desktop's menu entry and icon, for this user; the entry starts the program just built in the
# same folder, without installing or building anything.
data="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$data/applications" "$data/icons/hicolor/128x128/apps"
cp assets/images/drawn/form-decoration.png "$data/icons/hicolor/128x128/apps/vardel.png"
sed -e "s|^Exec=.*|Exec=\"$repo/build/vardel\"|" -e "/^Exec=/a Path=$logbook" assets/desktop/vardel.desktop \
    >"$data/applications/vardel.desktop"

cd "$logbook"
exec "$repo/build/vardel"

#!/usr/bin/env bash
# Reads Vardel's main window through the desktop accessibility bus (AT-SPI), as a screen reader
# does, in a virtual X display with a window manager: the status line must be a status bar named
# "Status line" whose message and record count read as their texts, every button, box and list
# must have a name, and the list's column headers must be named. Run by hand after a build:
#
#   bash scripts/check-accessibility.sh [build/vardel]
#
# Needs xvfb, openbox, dbus, at-spi2-core and python3-pyatspi (scripts/install-deps.sh), read by
# the system's own python3.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
exe="$(readlink -f "${1:-$repo/build/vardel}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

n=120; while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0

dbus-run-session -- bash -s "$exe" "$work" <<'SESSION'
set -u
exe=$1; work=$2
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
sleep 0.7
openbox >/dev/null 2>&1 & wm=$!
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
sleep 1
( cd "$work" && exec "$exe" ) >/dev/null 2>&1 & app=$!
sleep 4
/usr/bin/python3 - <<'PY'
import sys
import pyatspi

def walk(node, depth=0):
    yield node, depth
    if depth > 12 or node.getRoleName() == "table cell":
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)

desktop = pyatspi.Registry.getDesktop(0)
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
vardel = next((a for a in apps if a is not None and "vardel" in (a.name or "").lower()), None)
if vardel is None:
    print("Vardel is not on the accessibility bus:", [a.name for a in apps if a is not None])
    sys.exit(1)

faults = []
status_bars = []
headers = []
controls = 0
for node, _ in walk(vardel):
    role = node.getRoleName()
    if role == "status bar":
        status_bars.append(node)
    elif role in ("column header", "table column header"):
        headers.append(node.name)
    elif role in ("push button", "text", "combo box", "table", "check box", "spin button"):
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            continue
        controls += 1
        if not (node.name or "").strip():
            faults.append("unnamed %s" % role)

if len(status_bars) != 1 or status_bars[0].name != "Status line":
    faults.append("no status bar named 'Status line': %s" % [b.name for b in status_bars])
else:
    bar = status_bars[0]
    for i in range(bar.childCount):
        field = bar.getChildAtIndex(i)
        text = ""
        try:
            iface = field.queryText()
            text = iface.getText(0, iface.characterCount)
        except NotImplementedError:
            pass
        print("status field: name=%r description=%r text=%r" % (field.name, field.description, text))
    texts = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
    if not any(t.endswith("Records") or t.endswith("Record") for t in texts):
        faults.append("the record count is not read as its text: %s" % texts)
print("controls checked:", controls)
print("column headers:", headers)
if not headers or not all(h.strip() for h in headers):
    faults.append("column headers without names")
for fault in faults:
    print("FAULT:", fault)
sys.exit(1 if faults else 0)
PY
result=$?
kill "$app" "$bus" "$wm" "$xvfb" 2>/dev/null
wait 2>/dev/null
exit $result
SESSION

#!/usr/bin/env python3
"""Checks that the folders of src/core and src/gui include each other in one direction only.

The core's order is the one docs/ARCHITECTURE.md and the design give: base at the bottom; store and
shell on it; the subsystems above them, using each other without a loop; the storage engines; the
Logbook at the top. The core never includes the GUI. The GUI may use any core folder; its own
folders form no loop: gui/shell (the pieces every window uses) includes no other GUI folder, and
gui/app (the composition root, which builds every window) is included by none.
A loop, or an include against either order, fails the check with the file and line.
"""

import pathlib
import re
import sys

# links sits above the Logbook: its logger hands other programs' contacts to it and retries them.
CORE_RANKS = {"base": 0, "store": 1, "shell": 1, "storage": 3, "logbook": 4, "links": 5}
SUBSYSTEM_RANK = 2

# The GUI's bottom and top: every window uses gui/shell; gui/app puts them all together.
GUI_BOTTOM = "shell"
GUI_TOP = "app"

INCLUDE = re.compile(r'^\s*#\s*include\s+"(core|gui)/([A-Za-z_]+)/')


def includes(root):
    """Yields (layer, folder, file, line number, included layer, included folder)."""
    for layer in ("core", "gui"):
        for path in sorted((root / "src" / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            folder = path.relative_to(root / "src" / layer).parts[0]
            with path.open(encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    found = INCLUDE.match(line)
                    if found:
                        yield layer, folder, path.relative_to(root), number, found.group(1), found.group(2)


def find_loop(edges):
    """One loop of the graph as a list of folders, or None."""
    state = {}

    def visit(node, trail):
        state[node] = "open"
        trail.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                loop = visit(nxt, trail)
                if loop:
                    return loop
        trail.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            loop = visit(node, [])
            if loop:
                return loop
    return None


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    problems = []
    core_edges = {}
    gui_edges = {}
    where = {}
    for layer, folder, path, number, to_layer, to_folder in includes(root):
        if to_layer == layer and to_folder == folder:
            continue
        place = f"{path}:{number}"
        if layer == "core":
            if to_layer == "gui":
                problems.append(f"{place}: the core includes the GUI (gui/{to_folder})")
                continue
            rank = CORE_RANKS.get(folder, SUBSYSTEM_RANK)
            to_rank = CORE_RANKS.get(to_folder, SUBSYSTEM_RANK)
            if to_rank > rank or (to_rank == rank and rank != SUBSYSTEM_RANK):
                problems.append(f"{place}: core/{folder} includes core/{to_folder}, which is not below it")
            elif to_rank == rank:
                core_edges.setdefault(folder, set()).add(to_folder)
                where.setdefault(("core", folder, to_folder), place)
        elif to_layer == "gui":
            if folder == GUI_BOTTOM or to_folder == GUI_TOP:
                problems.append(f"{place}: gui/{folder} includes gui/{to_folder}, which is not below it")
                continue
            gui_edges.setdefault(folder, set()).add(to_folder)
            where.setdefault(("gui", folder, to_folder), place)

    for layer, edges in (("core", core_edges), ("gui", gui_edges)):
        loop = find_loop(edges)
        if loop:
            steps = ", ".join(
                f"{layer}/{a} -> {layer}/{b} ({where[(layer, a, b)]})" for a, b in zip(loop, loop[1:]))
            problems.append(f"the {layer}'s folders include each other in a loop: {steps}")

    if problems:
        print("\n".join(problems))
        return 1
    print("include order holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())

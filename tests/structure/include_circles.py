#!/usr/bin/env python3
"""Fails when the folders of the platform layer include each other in a circle.

Usage: include_circles.py PLATFORM_DIR

Every `#include "folder/File.h"` in a file of platform/A/ that names another folder B of
platform/ is an edge A -> B. The folders must form a stack, so any circle among them is an
error; the report names, for each step of the circle, one file that makes it.

Before reading the real tree the script checks itself on a small tree with a known circle, so
that a checker that has stopped finding circles cannot pass.
"""

import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def folder_edges(root):
    """Maps each folder to the folders it includes from, with one file that does so."""
    folders = {p.name for p in root.iterdir() if p.is_dir()}
    edges = {f: {} for f in folders}
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                head = target.split("/", 1)[0]
                if "/" in target and head in folders and head != folder:
                    edges[folder].setdefault(head, path.relative_to(root).as_posix())
    return edges


def find_circle(edges):
    """Returns one circle as a list of folders (first == last), or None."""
    state = {}  # folder -> 1 while on the current path, 2 once finished
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in sorted(edges[node]):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for start in sorted(edges):
        if start not in state:
            found = visit(start)
            if found:
                return found
    return None


def describe(circle, edges):
    steps = [f"  {a} -> {b}   ({edges[a][b]})" for a, b in zip(circle, circle[1:])]
    return "\n".join(steps)


def self_test():
    files = {
        "core/A.h": "",
        "low/B.h": '#include "core/A.h"\n',
        "low/B.cpp": '#include "low/B.h"\n#include "high/C.h"\n',
        "high/C.h": '#include "low/B.h"\n#include <vector>\n',
    }
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        circle = find_circle(folder_edges(root))
        if circle is None or set(circle) != {"low", "high"}:
            sys.exit(f"include_circles.py: the self-test circle low <-> high was not found (got {circle})")
        (root / "low/B.cpp").write_text('#include "low/B.h"\n')
        circle = find_circle(folder_edges(root))
        if circle is not None:
            sys.exit(f"include_circles.py: a circle was reported in a tree without one: {circle}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    self_test()
    root = pathlib.Path(sys.argv[1])
    edges = folder_edges(root)
    if not edges:
        sys.exit(f"include_circles.py: no folders under {root}")
    circle = find_circle(edges)
    if circle:
        print("The folders of the platform layer include each other in a circle:")
        print(describe(circle, edges))
        return 1
    print(f"No include circle among the {len(edges)} folders of {root}.")
    return 0


if __name__ == "__main__":
    sys.exit(main())

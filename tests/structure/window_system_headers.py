#!/usr/bin/env python3
"""Fails when a window system's headers or folders are reached from outside the Qt backend.

Usage: window_system_headers.py PLATFORM_DIR

Only platform/qt/ may include an X11, xcb or Wayland header, and only platform/qt/ itself may
include from its window-system folders (x11/, xwayland/, wayland/, offscreen/): the rest of the
layer asks TWindowSystem. platform/system/ includes no toolkit header at all. The report names
each file and the include that breaks the rule.

Before reading the real tree the script checks itself on a small tree with known faults, so
that a checker that has stopped finding them cannot pass.
"""

import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"][^>"]+[>"])', re.MULTILINE)
SOURCES = (".h", ".hpp", ".cpp", ".cc")
WINDOW_SYSTEM_HEADER = re.compile(r"^<(xcb/|X11/|wayland-|xkbcommon/)")
BACKEND_FOLDER = re.compile(r'^"qt/(x11|xwayland|wayland|offscreen)/')
TOOLKIT_HEADER = re.compile(r"^<Q")


def faults(root):
    found = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        folder = path.relative_to(root).parts[0]
        for include in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            name = path.relative_to(root).as_posix()
            if folder != "qt" and WINDOW_SYSTEM_HEADER.match(include):
                found.append(f"  {name}: {include} (a window system's header outside qt/)")
            if folder != "qt" and BACKEND_FOLDER.match(include):
                found.append(f"  {name}: {include} (a window system's folder of qt/, reached from outside it)")
            if folder == "system" and TOOLKIT_HEADER.match(include):
                found.append(f"  {name}: {include} (a toolkit header in system/)")
    return found


def self_test():
    files = {
        "qt/x11/X.cpp": "#include <xcb/xcb.h>\n#include <QWindow>\n",
        "qt/W.cpp": '#include "qt/x11/X.h"\n',
        "controls/C.cpp": '#include "qt/WindowSystem.h"\n#include <QWidget>\n#include <xcb/shape.h>\n',
        "forms/F.cpp": '#include "qt/wayland/W.h"\n',
        "system/S.cpp": "#include <QDateTime>\n#include <chrono>\n",
    }
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        found = faults(root)
        expected = ["controls/C.cpp: <xcb/shape.h>", 'forms/F.cpp: "qt/wayland/W.h"', "system/S.cpp: <QDateTime>"]
        if len(found) != len(expected) or any(not any(e in f for f in found) for e in expected):
            sys.exit("window_system_headers.py: the self-test found\n" + "\n".join(found))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    self_test()
    root = pathlib.Path(sys.argv[1])
    if not (root / "qt").is_dir():
        sys.exit(f"window_system_headers.py: no qt/ under {root}")
    found = faults(root)
    if found:
        print("Window-system headers or folders reached from outside the Qt backend:")
        print("\n".join(found))
        return 1
    print(f"Only {root}/qt reaches the window systems.")
    return 0


if __name__ == "__main__":
    sys.exit(main())

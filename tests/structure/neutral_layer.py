#!/usr/bin/env python3
"""Fails when a neutral folder of the platform layer stands on a toolkit or a window system.

Usage: neutral_layer.py PLATFORM_DIR

The layer's neutral folders, and the files already neutral in the other folders, include no
toolkit, X11, xcb, Wayland or Windows header, name no Qt class or type, and include from no folder
of the layer that is not neutral itself. Only the backend folders (qt/, win32/) may do all of
that. The folders not neutral yet are listed, so the report shows how far the layer has come.

Before reading the real tree the script checks itself on a small tree with known faults, so that
a checker that has stopped finding them cannot pass.
"""

import pathlib
import re
import sys
import tempfile

NEUTRAL = ["core", "graphics", "system", "definitions", "backend", "components", "drawing", "controls", "forms", "application"]
# Files neutral already in folders that are not yet.
NEUTRAL_FILES = []
BACKENDS = ["qt", "win32"]
SOURCES = (".h", ".hpp", ".cpp", ".cc")

SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.MULTILINE)
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
TOOLKIT_HEADER = re.compile(r'^(Q[A-Za-z]+|Qt[A-Za-z]*/.*|xcb/.*|X11/.*|wayland-.*|windows\.h|win[a-z]+\.h|'
                            r'commctrl\.h|shellapi\.h|d2d1.*|dwrite.*|gtk/.*|gdk/.*|EGL/.*|GL/.*)$')
QT_NAME = re.compile(r'\b(Q[A-Z][A-Za-z]+|qsizetype|qreal|qint64|quint32|qRgb|Qt::)')
INCLUDE_LINE = re.compile(r'^\s*#\s*include[^\n]*', re.MULTILINE)
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.DOTALL)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


def faults(root, neutral, neutral_files):
    """Every fault of the neutral folders and files under root, as 'file: what' lines."""
    found = []
    paths = [path for folder in neutral for path in sorted((root / folder).rglob("*"))]
    paths += [root / name for name in neutral_files]
    for path in paths:
        if path.suffix not in SOURCES or not path.is_file():
            continue
        name = path.relative_to(root).as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        for header in SYSTEM_INCLUDE.findall(text):
            if TOOLKIT_HEADER.match(header):
                found.append(f"{name}: includes <{header}>")
        for target in LOCAL_INCLUDE.findall(text):
            head = target.split("/", 1)[0]
            if "/" in target and (root / head).is_dir() and head not in neutral and target not in neutral_files:
                found.append(f"{name}: includes \"{target}\" from {head}/, which is not neutral")
        code = STRING.sub('""', COMMENT.sub("", INCLUDE_LINE.sub("", text)))
        for match in sorted(set(QT_NAME.findall(code))):
            found.append(f"{name}: names {match}")
    return found


def self_check():
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for folder in ["core", "graphics", "controls", "drawing", "qt"]:
            (root / folder).mkdir()
        (root / "core" / "Clean.h").write_text('#include <string>\n// QWidget is named in a comment only.\n'
                                               'const char* kName = "QWidget";\n')
        (root / "graphics" / "Toolkit.cpp").write_text('#include <QImage>\n')
        (root / "graphics" / "Class.cpp").write_text('void F(QByteArray bytes);\n')
        (root / "graphics" / "Upward.h").write_text('#include "controls/TImage.h"\n')
        (root / "graphics" / "Beside.h").write_text('#include "drawing/TPicture.h"\n')
        (root / "drawing" / "TPicture.h").write_text('#include <QImage>\n')
        (root / "drawing" / "TFont.h").write_text('#include <QFont>\n')
        (root / "qt" / "Backend.cpp").write_text('#include <QImage>\n#include <xcb/xcb.h>\n')
        # The sample's own split: two neutral folders and one neutral file in a folder that is not.
        got = faults(root, ["core", "graphics"], ["drawing/TPicture.h"])
        want = ["graphics/Class.cpp: names QByteArray", "graphics/Toolkit.cpp: includes <QImage>",
                "graphics/Upward.h: includes \"controls/TImage.h\" from controls/, which is not neutral",
                "drawing/TPicture.h: includes <QImage>"]
        if got != want:
            print("the checker itself is broken: on its sample tree it found", got, "instead of", want)
            sys.exit(2)


def main():
    self_check()
    root = pathlib.Path(sys.argv[1])
    found = faults(root, NEUTRAL, NEUTRAL_FILES)
    pending = sorted(p.name for p in root.iterdir() if p.is_dir() and p.name not in NEUTRAL + BACKENDS)
    print("neutral:", ", ".join(NEUTRAL))
    print("not neutral yet:", ", ".join(pending) or "none", "(neutral files in them:", ", ".join(NEUTRAL_FILES) or "none", ")")
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} faults in the neutral folders")
        sys.exit(1)


if __name__ == "__main__":
    main()

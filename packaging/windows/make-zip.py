"""Puts the Windows program, its licences and the players' text into one zip, under one folder,
with every entry dated SOURCE_DATE_EPOCH and in a fixed order, so that one commit always gives
the same bytes. Text files get Windows line ends.

Usage: make-zip.py SOURCE_ROOT PROGRAM ZIP FOLDER"""

import os
import sys
import time
import zipfile

root, program, target, folder = sys.argv[1:5]
# (name in the zip, file in the tree, whether it is text)
ENTRIES = [
    ("tabula.exe", os.path.abspath(program), False),
    ("README.txt", "packaging/windows/README.txt", True),
    ("LICENSE.txt", "LICENSE", True),
    ("LICENSE-Liberation.txt", "assets/fonts/LICENSE-Liberation.txt", True),
    ("LICENSE-LeckerliOne.txt", "assets/fonts/LICENSE-LeckerliOne.txt", True),
]

# A zip's dates are local times from 1980 on, with two-second steps.
stamp = max(int(os.environ.get("SOURCE_DATE_EPOCH", "315532800")), 315532800)
date = time.gmtime(stamp)[:6]

missing = [path for _, path, _ in ENTRIES if not os.path.isfile(os.path.join(root, path))]
if missing:
    sys.exit(f"make-zip: missing {', '.join(missing)}")

partial = target + ".part"
with zipfile.ZipFile(partial, "w") as z:
    for name, path, text in ENTRIES:
        with open(os.path.join(root, path), "rb") as f:
            data = f.read()
        if text:
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        info = zipfile.ZipInfo(f"{folder}/{name}", date_time=date)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = (0o755 if name.endswith(".exe") else 0o644) << 16
        info.create_system = 3
        z.writestr(info, data, compresslevel=9)
os.replace(partial, target)
print(target)

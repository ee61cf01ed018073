"""The committed pictures are what the picture generator draws today: it is run into a scratch
folder and every file it writes must equal the one in the source tree.

Usage: pictures_committed.py <picgen> <assets folder> <icons folder>"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    picgen, assets, icons = sys.argv[1:]
    with tempfile.TemporaryDirectory() as scratch:
        out_assets = os.path.join(scratch, "assets")
        out_icons = os.path.join(scratch, "icons")
        # The generator writes the card's outline into the about window's definition in place.
        shutil.copytree(assets, out_assets, ignore=shutil.ignore_patterns("fonts", "CMakeLists.txt"))
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        run = subprocess.run([picgen, out_assets, out_icons], env=env, capture_output=True, text=True,
                             timeout=300)
        if run.returncode != 0:
            sys.exit(f"FAIL: the picture generator exited with {run.returncode}: {run.stderr[-2000:]}")
        stale = []
        written = 0
        for out_dir, source_dir in ((out_assets, assets), (out_icons, icons)):
            for folder, _, files in os.walk(out_dir):
                for name in files:
                    made = os.path.join(folder, name)
                    committed = os.path.join(source_dir, os.path.relpath(made, out_dir))
                    written += 1
                    if not os.path.exists(committed) or not filecmp.cmp(made, committed, shallow=False):
                        stale.append(os.path.relpath(committed, os.path.dirname(source_dir)))
        if stale:
            sys.exit("FAIL: these committed pictures differ from what the generator draws now "
                     f"(redraw them with the 'pictures' target): {', '.join(sorted(stale))}")
        print(f"PASS: {written} files, each as committed")


if __name__ == "__main__":
    main()

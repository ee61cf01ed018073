"""The Windows splash demo under wine, on Xvfb with openbox: the splash picture from the
program's resources, full screen over the splash's black, read back from the screen pixel for
pixel against the asset file.

Usage: splash_on_screen.py DEMO.exe ASSETS_DIR OUTDIR
"""

import os
import sys

from runner import check, log, poll, run_in
from xserver import XSession

# Where the splash's definition puts its picture, in the window's client area.
PICTURE_AT = (288, 136)
WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run")


def mismatches(shot, picture):
    """The screen's pixels that differ from the picture at its place and from black elsewhere."""
    px, py = PICTURE_AT
    wrong = []
    for y in range(shot.height):
        row = shot.data[y * shot.width * 3:(y + 1) * shot.width * 3]
        inside_rows = py <= y < py + picture.height
        for x in range(shot.width):
            if inside_rows and px <= x < px + picture.width:
                want = picture.pixel(x - px, y - py)
            else:
                want = (0, 0, 0)
            if tuple(row[3 * x:3 * x + 3]) != want:
                wrong.append((x, y))
    return wrong


def scenario(session, demo, assets):
    picture = session.asset("splash.bmp") if session.assets else None
    session.start_program(binary=WINE_RUN, args=[demo, "60"])
    poll(lambda: "shown" in session.program_log_text(), 20, what="the demo's first frame")
    shot = None

    def settled():
        nonlocal shot
        shot = session.screenshot()
        return not mismatches(shot, picture)

    try:
        poll(settled, 5, interval=0.2, what="the screen to show the splash picture exactly")
    finally:
        if shot is not None:
            session.save(shot, "splash")
    wrong = mismatches(shot, picture)
    check(not wrong, f"{len(wrong)} pixels differ, the first at {wrong[:5]}")
    log(f"all {shot.width * shot.height} pixels as expected, "
        f"{picture.width * picture.height} of them the picture's")


def main():
    demo, assets, outdir = sys.argv[1:4]
    os.makedirs(outdir, exist_ok=True)

    class Session(XSession):
        def program_log_text(self):
            with open(self.path("program.log"), "rb") as f:
                return f.read().decode(errors="replace")

    run_in(lambda: Session(outdir, "splash", assets=assets), lambda s: scenario(s, demo, assets), outdir)


if __name__ == "__main__":
    main()

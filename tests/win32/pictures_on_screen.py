"""The Windows demo under wine, on Xvfb with openbox: the program's pictures from its resources,
drawn as the controls draw them (the layer's pictures on the backend's canvas), read back from
the screen pixel for pixel against the files they were made from.

  splash: the splash picture full screen over the splash's black;
  board:  the board's picture over black, the JPEG as the build decoded it (the host-side test
          win32_board_pixels_as_linux shows that these are the Linux build's pixels);
  controls: the board's picture and its checkers as controls of the layer, against the Linux
          build's board window as its end-to-end test saw it (docs/board.png, given as the
          third argument), but for the dice, the roll button and the clock, which the demo
          does not make.

Usage: pictures_on_screen.py DEMO.exe ASSETS_DIR DECODED_DIR OUTDIR splash|board|controls
"""

import os
import sys

from pixels import Image
from runner import check, log, poll, run_in
from xserver import XSession

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run")
SPLASH_AT = (288, 136)
# What the board window has besides its pictures: the dice, the roll button, the clock's panels.
NOT_PICTURES = [(376, 360, 88, 129), (560, 360, 88, 129), (480, 400, 65, 57), (515, 5, 36, 27), (475, 5, 36, 27)]


def paste(rows, width, picture, at):
    """Writes `picture` into the screen's rows at `at`."""
    px, py = at
    for y in range(picture.height):
        if not 0 <= py + y < len(rows):
            continue
        row = rows[py + y]
        src = picture.data[y * picture.width * 3:(y + 1) * picture.width * 3]
        right = min(picture.width, width - px)
        row[3 * px:3 * (px + right)] = src[:3 * right]


def expected_screen(mode, width, height, assets, decoded):
    rows = [bytearray(width * 3) for _ in range(height)]
    if mode == "splash":
        paste(rows, width, Image.load(os.path.join(assets, "splash.bmp")), SPLASH_AT)
    elif mode == "controls":
        paste(rows, width, Image.load(os.path.join(decoded, "board.png")), (0, 0))
    else:
        paste(rows, width, Image.load(os.path.join(decoded, "board.jpg.bmp")), (0, 0))
    return rows


def mismatches(shot, rows, ignored=()):
    wrong = []
    for y, want in enumerate(rows):
        got = shot.data[y * shot.width * 3:(y + 1) * shot.width * 3]
        if got == want:
            continue
        wrong += [(x, y) for x in range(shot.width) if got[3 * x:3 * x + 3] != want[3 * x:3 * x + 3]
                  and not any(l <= x < l + w and t <= y < t + h for (l, t, w, h) in ignored)]
    return wrong


def scenario(session, demo, assets, decoded, mode):
    session.start_program(binary=WINE_RUN, args=[demo, "60", mode])
    poll(lambda: "shown" in session.program_log_text(), 20, what="the demo's first frame")
    shot = session.screenshot()
    rows = expected_screen(mode, shot.width, shot.height, assets, decoded)
    ignored = NOT_PICTURES if mode == "controls" else ()

    def settled():
        nonlocal shot
        shot = session.screenshot()
        return not mismatches(shot, rows, ignored)

    try:
        poll(settled, 5, interval=0.2, what=f"the screen to show the {mode} exactly")
    finally:
        session.save(shot, mode)
    wrong = mismatches(shot, rows, ignored)
    check(not wrong, f"{len(wrong)} pixels differ, the first at {wrong[:5]}")
    left_out = sum(w * h for (_, _, w, h) in ignored)
    log(f"all {shot.width * shot.height - left_out} pixels of the {mode} compared are as expected")


def main():
    demo, assets, decoded, outdir, mode = sys.argv[1:6]
    os.makedirs(outdir, exist_ok=True)

    class Session(XSession):
        def program_log_text(self):
            with open(self.path("program.log"), "rb") as f:
                return f.read().decode(errors="replace")

    run_in(lambda: Session(outdir, mode, assets=assets), lambda s: scenario(s, demo, assets, decoded, mode), outdir)


if __name__ == "__main__":
    main()

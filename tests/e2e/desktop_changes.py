"""The program while the desktop around it is not a single still screen, one run per case,
named by the last argument:

monitors_two_openbox, monitors_two_bare: two monitors side by side with the primary one on
  the right, under openbox and with no window manager: the splash, the board and the about
  card open on the primary monitor;
resize_openbox, resize_bare: the screen shrinks to 800 x 600 after the handover and then grows
  to 1920 x 1200: the board follows, scrolls while it is too small, and the about card is
  centred on the screen it first shows on and keeps its place afterwards;
wm_replaced, wm_quit, wm_killed: the window manager is replaced, quits or is killed while the
  splash is shown: the splash stays in front until the handover, and the board after it; a
  window manager replaced after the handover leaves the board in front.
"""

import signal
import time

from models import (ABOUT_SIZE, BOARD_AT, BUTTONS, CONTENT, SPLASH_AT, SPLASH_S, TEXT_BOX, Board,
                    clock_value, splash_mismatch)
from pixels import bbox, is_aqua
from runner import CheckFailed, check, log, poll
from xserver import run
from screens import card_mismatch, drag_piece, find_offset, open_about

# The card's round button that closes it, at its middle.
CLOSE_BUTTON = (lambda x, y, w, h: (x + w // 2, y + h // 2))(*BUTTONS["HemisphereButton1"])


class View:
    """One monitor seen as a screen of its own, for the session library's Board."""

    def __init__(self, session, rect):
        self.rect = rect
        self.scale = 1
        self.screen_w, self.screen_h = rect[2], rect[3]
        self.asset = session.asset
        self.sharp_asset = session.sharp_asset

    def crop(self, shot):
        return shot.crop(*self.rect)


def splash_shown(shot, picture, origin=(0, 0)):
    """Whether the splash is drawn with its origin at origin: its picture and the author's name."""
    at = (origin[0] + SPLASH_AT[0], origin[1] + SPLASH_AT[1])
    if splash_mismatch(shot, picture, at, step=3) >= 0.005:
        return False
    tx, ty, tw, th = TEXT_BOX
    return len(shot.points(origin[0] + tx, origin[1] + ty, tw, th, is_aqua)) >= 30


def about_at(s, win, at, what):
    check(abs(win[1] - at[0]) <= 1 and abs(win[2] - at[1]) <= 1,
          f"the about card opened at {win[1]},{win[2]}, not at {at[0]},{at[1]}, {what}")
    off = card_mismatch(s, s.screenshot(save="about"), s.asset("card.bmp"), win[1:3])
    check(off < 0.03, f"the about window at {win[1]},{win[2]} does not show the card "
                      f"({off:.0%} of its pixels differ)")


def check_about(s, board, menu_at, at, what):
    """Opens the about card from the board's menu at menu_at, checks it is shown at at, and
    closes it with its button."""
    win = open_about(s, board, at=menu_at)
    s.independently(about_at, win, at, what)
    s.click(win[1] + CLOSE_BUTTON[0], win[2] + CLOSE_BUTTON[1])
    poll(lambda: win[0] not in s.window_ids(), 3, what="the about card to close with its button")


# Two monitors, the primary one not at the origin

LEFT = (0, 0, 1920, 1200)
RIGHT = (1920, 0, 1280, 1024)


def two_monitors(s):
    # The left monitor takes over the X server's one output, so that no third monitor
    # spanning the whole screen is left; the right one, marked primary, has no output.
    s.xrandr("--setmonitor", "LEFT", "1920/508x1200/318+0+0", "screen")
    s.xrandr("--setmonitor", "*RIGHT", "1280/338x1024/270+1920+0", "none")
    listed = s.xrandr("--listmonitors")
    log(listed.strip())
    check("*RIGHT" in listed and "LEFT" in listed and "Monitors: 2" in listed,
          f"the X server does not list the two monitors with the right one primary:\n{listed}")


MONITORS = {"the primary monitor on the right": RIGHT, "the left monitor": LEFT}


def where(shot, shows):
    """The names of the monitors on which shows(rect, the monitor's part of shot) holds."""
    return [name for name, rect in MONITORS.items() if shows(rect, shot.crop(*rect))]


def monitors(s):
    picture = s.asset("splash.bmp")
    right = View(s, RIGHT)
    board = Board(right)
    boards = {rect: Board(View(s, rect)) for name, rect in MONITORS.items()}
    s.start_program()

    def splash_somewhere():
        shot = s.screenshot()
        return where(shot, lambda rect, part: splash_shown(part, picture))

    seen = poll(splash_somewhere, 10, interval=0.05, what="the splash on either monitor")
    shot = s.screenshot(save="splash")
    log(f"the splash shows on {seen} {s.elapsed():.2f} s after start")

    def splash_step(s):
        check(seen == ["the primary monitor on the right"],
              f"the splash opened on {' and '.join(seen)}, not on the primary monitor on the "
              f"right: a player at the primary monitor sees no title picture at "
              f"{RIGHT[0] + SPLASH_AT[0]},{RIGHT[1] + SPLASH_AT[1]}")
        check(s.windows_covering(RIGHT),
              f"no window covers exactly the primary monitor {RIGHT} while the splash shows; "
              f"the windows shown: {s.viewable_windows()}")

    s.independently(splash_step)

    def board_somewhere():
        shot = s.screenshot()
        found = where(shot, lambda rect, part: boards[rect].shows(part)
                      and not splash_shown(part, picture))
        return (found, shot) if found else None

    found, shot = poll(board_somewhere, SPLASH_S + 5, interval=0.05,
                       what="the board to come to the front on either monitor")
    s.save(shot, "board")
    log(f"the board shows on {found} {s.elapsed():.2f} s after start")

    def board_step(s):
        check(found == ["the primary monitor on the right"],
              f"after the handover the board came to the front on {' and '.join(found)}, not "
              f"on the primary monitor on the right")
        board.check_matches(right.crop(shot), "the board on the primary monitor")
        check(s.windows_covering(RIGHT),
              f"no window covers exactly the primary monitor {RIGHT} after the handover; "
              f"the windows shown: {s.viewable_windows()}")

    s.independently(board_step)

    # The menu is opened on the board wherever it is, so that the card's place is known even
    # when the board is on the wrong monitor.
    rect = RIGHT if found[0].startswith("the primary") else LEFT
    centred = (RIGHT[0] + (RIGHT[2] - ABOUT_SIZE[0]) // 2,
               RIGHT[1] + (RIGHT[3] - ABOUT_SIZE[1]) // 2)
    check_about(s, board, (rect[0] + 300, rect[1] + 300), centred,
                "centred on the primary monitor on the right")


# The screen resized under the running program

def resizable(s):
    # The X server is made at its largest size, so that it can grow later, and starts with
    # a mode of 1280 x 1024; each size is a mode of its one output, as when a real display
    # changes, so the monitor and the screen change together.
    for w, h in ((1280, 1024), (800, 600)):
        s.xrandr("--newmode", f"{w}x{h}", "0", str(w), "0", "0", "0", str(h), "0", "0", "0")
        s.xrandr("--addmode", "screen", f"{w}x{h}")
    resize(s, 1280, 1024)


def resize(s, w, h):
    s.xrandr("--output", "screen", "--mode", f"{w}x{h}", "--fb", f"{w}x{h}")
    s.screen_w, s.screen_h = w, h
    poll(lambda: s.windows.root_size() == (w, h), 3, what=f"the screen to be {w} x {h}")


def program_window_sizes(s):
    return [f"{w[3]}x{w[4]}+{w[1]}+{w[2]}" for w in s.viewable_windows()]


def resized(s):
    board = Board(s)
    s.start_program()
    s.save(board.wait_handover(s), "board")
    # The screen changes once the handover is over, as the clock's first tick shows; a change
    # in the same moment as the handover is another case.
    poll(lambda: (clock_value(board.read_clock(s.screenshot())[1]) or 0) >= 1, 3,
         what="the clock's first tick after the handover")

    resize(s, 800, 600)
    board.screen_w, board.screen_h = 800, 600
    s.screenshot(save="shrunk")

    def scrolls(s):
        # Scrolled to its right end, the content's far edge meets the view's, which a vertical
        # scroll bar makes up to 40 px narrower than the screen.
        right_end = range(CONTENT[0] - 800, CONTENT[0] - 800 + 41)
        s.scroll(7, 20, (400, 300))
        try:
            offset = poll(lambda: find_offset(board, s.screenshot(), right_end, range(0, 1)), 3,
                          what="the board to scroll to its right end")
        except CheckFailed:
            s.screenshot(save="not-scrolled")
            raise CheckFailed(
                "after the screen shrank from 1280 x 1024 to 800 x 600 the board does not scroll: "
                "its right part, with the orange checkers, stays out of reach beyond the screen's "
                f"edge (windows shown: {program_window_sizes(s)})")
        log(f"scrolled by {offset}")
        view = (CONTENT[0] - offset[0], 600 - 24)
        check(view[0] < 800, f"scrolled to the right end by {offset}, the view is {view[0]} px "
                             "wide: no vertical scroll bar")
        check(drag_piece(s, board, "Image17", offset, view),
              f"the orange checker at 920,248 is not in view with the board scrolled by {offset}")
        s.screenshot(save="shrunk-dragged")
        check(s.windows_covering((0, 0, 800, 600)),
              f"no window covers the 800 x 600 screen; the windows shown: "
              f"{program_window_sizes(s)}")

    # A board that does not scroll leaves the card and the growing screen still to be seen.
    s.independently(scrolls)

    # The card's first showing is on the small screen, so it is centred there.
    first = ((800 - ABOUT_SIZE[0]) // 2, (600 - ABOUT_SIZE[1]) // 2)
    check_about(s, board, (300, 300), first, "centred on the 800 x 600 screen of its first showing")

    resize(s, 1920, 1200)
    board.screen_w, board.screen_h = 1920, 1200
    s.independently(grown, board)

    # Shown before, the card keeps its place rather than being centred on the new screen.
    check_about(s, board, (300, 300), first,
                "where it was first shown, when opened again after the screen grew to 1920 x 1200")


def grown(s, board):
    def whole_board():
        shot = s.screenshot()
        return shot if board.shows(shot) and len(board.mismatches(shot, step=8)) <= 1 else None

    try:
        shot = poll(whole_board, 3, what="the whole board on the grown screen")
    except CheckFailed:
        shot = s.screenshot(save="grown")
        board.check_matches(shot, "after the screen grew from 800 x 600 to 1920 x 1200 the "
                                  "board is not shown whole and unscrolled at its top left")
    s.save(shot, "grown")
    board.check_matches(shot, "the board after the screen grew to 1920 x 1200")
    lit = [(x, y) for y in range(0, 1200, 4) for x in range(0, 1920, 4)
           if (x >= CONTENT[0] or y >= CONTENT[1] or x < BOARD_AT[0]) and max(shot.pixel(x, y)) > 8]
    check(not lit, f"after the screen grew, {len(lit)} sampled points beyond the board are not "
                   f"black, within {bbox(lit)}")
    root = s.windows.root_id()
    under = s.window_under(1700, 1100)
    check(s.windows_covering((0, 0, 1920, 1200)) and int(under, 16) != int(root, 16),
          f"after the screen grew to 1920 x 1200 the program's windows still cover only "
          f"{program_window_sizes(s)}: a click at 1700,1100, on the black beyond the board, "
          "falls through to the desktop")


# The window manager replaced, or gone, while the splash is shown

# How the window manager goes, and how a message says it.
# How long the splash may be off the screen while a new window manager takes it into a frame.
MISSING_S = 1.5
WM_CHANGES = {"replaced": (None, "was replaced by another"), "quit": (signal.SIGTERM, "quit"),
              "killed": (signal.SIGKILL, "was killed")}


def changed_wm(s, how):
    picture = s.asset("splash.bmp")
    board = Board(s)
    s.start_program()
    poll(lambda: splash_shown(s.screenshot(), picture), 10, interval=0.05, what="the splash")
    first = s.elapsed()
    log(f"splash shown {first:.2f} s after start")
    while s.elapsed() < 3.5:
        time.sleep(0.05)
    changed = s.elapsed()
    if how == "replaced":
        s.replace_wm()
    else:
        s.end_wm(WM_CHANGES[how][0])
    log(f"the window manager {WM_CHANGES[how][1]} {changed:.2f} s after start")

    # Until the handover, which comes the splash's time after it is built, the splash stays in
    # front; the margin keeps clear of a start that took a while to build the splash. A window
    # manager taking over puts the splash into a frame of its own, which takes it off the screen
    # for a moment: a screen that shows neither window may be read then, but never the board,
    # and never for long.
    missing_since = None
    while s.elapsed() < SPLASH_S - 0.3:
        at = s.elapsed()
        shot = s.screenshot()
        if splash_shown(shot, picture):
            missing_since = None
        else:
            missing_since = at if missing_since is None else missing_since
            if board.shows(shot) or at - missing_since > MISSING_S:
                s.save(shot, "splash-lost")
                minutes, seconds = board.read_clock(shot)
                if board.shows(shot):
                    seen = (f"the board came to the front (its clock standing at "
                            f"'{minutes}:{seconds}')")
                else:
                    seen = f"the splash is no longer shown, since {missing_since:.2f} s"
                check(False, f"{at:.2f} s after start, {at - changed:.2f} s after the window "
                             f"manager {WM_CHANGES[how][1]}, {seen}, before the handover at "
                             f"{SPLASH_S:g} s")
        time.sleep(0.05)
    s.screenshot(save="splash-kept")

    shot = poll(lambda: (lambda shot: shot if board.shows(shot) else None)(s.screenshot()),
                4, interval=0.02, what="the board to come to the front at the handover")
    handover = s.elapsed()
    s.save(shot, "board")
    log(f"the board in front {handover:.2f} s after start")
    check(SPLASH_S <= handover <= first + SPLASH_S + 1.5,
          f"the board came to the front {handover:.2f} s after start, not {SPLASH_S:g} s after the splash "
          f"it followed, which showed at {first:.2f} s")
    board.check_matches(shot, "the board after the handover")
    check(s.windows_covering((0, 0, s.screen_w, s.screen_h)),
          f"no window covers the screen after the handover: {program_window_sizes(s)}")
    check_clock_counts(s, board, handover, 2.2, "after the handover")

    if how == "replaced":
        # Once the board is in front, another window manager taking over leaves it there.
        s.replace_wm()
        log(f"openbox replaced again {s.elapsed():.2f} s after start")
        check_clock_counts(s, board, handover, 2.2, "after the window manager was replaced again")
    s.screenshot(save="end")


def check_clock_counts(s, board, handover, seconds, what):
    """Watches the board for the given time: it stays in front and its clock counts the
    seconds since the handover."""
    readings = []
    missing_since = None
    picture = s.asset("splash.bmp")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        shot = s.screenshot()
        at = s.elapsed() - handover
        if not board.shows(shot):
            # A window manager taking over takes the board off the screen for a moment.
            missing_since = at if missing_since is None else missing_since
            if splash_shown(shot, picture) or at - missing_since > MISSING_S:
                s.save(shot, "board-lost")
                seen = "the splash is in front" if splash_shown(shot, picture) else "the board is no longer shown"
                check(False, f"{what}, {at:.1f} s after the handover, {seen}")
            time.sleep(0.05)
            continue
        missing_since = None
        minutes, seconds_text = board.read_clock(shot)
        value = clock_value(seconds_text)
        check(minutes == " 0" and value is not None and abs(value - at) <= 1.5,
              f"{what}, {at:.1f} s after the handover, the clock reads '{minutes}:{seconds_text}'")
        readings.append(value)
        time.sleep(0.2)
    check(len(set(readings)) >= 2, f"{what}, the clock did not count: {readings}")
    board.check_matches(s.screenshot(), f"the board {what}")


CASES = {
    "monitors_two_openbox": (monitors, dict(screen=(3200, 1200), wm=True, prepare=two_monitors)),
    "monitors_two_bare": (monitors, dict(screen=(3200, 1200), wm=False, prepare=two_monitors)),
    "resize_openbox": (resized, dict(screen=(1920, 1200), wm=True, prepare=resizable)),
    "resize_bare": (resized, dict(screen=(1920, 1200), wm=False, prepare=resizable)),
    "wm_replaced": (lambda s: changed_wm(s, "replaced"), dict(screen=(1280, 1024), wm=True)),
    "wm_quit": (lambda s: changed_wm(s, "quit"), dict(screen=(1280, 1024), wm=True)),
    "wm_killed": (lambda s: changed_wm(s, "killed"), dict(screen=(1280, 1024), wm=True)),
}


if __name__ == "__main__":
    run(cases=CASES, prefix="desktop-")

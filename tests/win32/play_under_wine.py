"""tabula.exe under wine, on Xvfb with openbox, played as a player would: the splash seen by its
pixels, nothing of the board before it, the board in front once the splash's seconds are up with
black beyond it, a checker dragged, the menu by a right click, «Об Игре» with the shaped card,
the card closed by a round button, and «Выход» ending the program with status 0. One window at
a time stands in the task bar, titled "Tabula" with the program's icon: the splash, then the
board, also under the card.

The splash and the board on screen are compared with the Linux build's own screenshots of them
(docs/splash.png, docs/board.png) pixel for pixel, but for the author's name on the splash and
the dice, the roll button and the clock panels on the board: their text is drawn by the
system's font rasteriser (wine's here, FreeType through the toolkit on Linux), and the clock
shows how long each board has been up. How many of their pixels differ is logged.

With "small", the screen is smaller than the board: the board shows its top-left part, as the
Linux build draws it, with scroll bars, and a click on the horizontal bar's arrow scrolls it by
a line.

Usage: play_under_wine.py TABULA.exe ASSETS_DIR DOCS_DIR OUTDIR [small]
"""

import os
import sys
import time

from models import (ABOUT_SIZE, BLUE_START, BUTTONS, CHECKERS, CONTENT, SPLASH_S, STRIP, TEXT_BOX,
                    About, Board, check_exits_cleanly, check_see_through, menu_rows, middle)
from pixels import Image, is_black
from runner import CheckFailed, check, log, poll, run_in
from xserver import XSession

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run")
MENU_AT = (300, 300)
# Where the dragged checker goes: the board's upper right field, clear of every other piece.
DRAG_TO = (650, 140)
# The first column of blue checkers, black until the splash has covered the board.
CHECKER_COLUMN = (BLUE_START[0][0], min(y for x, y in BLUE_START if x == BLUE_START[0][0]), 64, 600)
# Where the Linux build's splash picture (docs/splash.png) was cut from its screen.
SPLASH_CUT = (248, 96)
SMALL_SCREEN = (800, 600)
# Part of the board that no piece covers and no scroll bar hides on the small screen.
PLAIN_PART = (0, 40, 350, 300)
# How far one click on a scroll bar's arrow moves the board.
SCROLL_LINE = 16


def same_part(shot, picture, part, dx=0):
    """Whether the screen's part shows the picture's part `dx` pixels further right."""
    x, y, w, h = part
    return all(shot.region_bytes(x, row, w, 1) == picture.region_bytes(x + dx, row, w, 1)
               for row in range(y, y + h))


def differing(shot, picture, rects):
    """The pixels within rects (or all of the picture when rects is None) that differ from the
    picture, which lies at the screen's top-left corner, and how many were compared."""
    areas = rects or [(0, 0, picture.width, picture.height)]
    wrong = total = 0
    for left, top, width, height in areas:
        for y in range(top, top + height):
            got = shot.region_bytes(left, y, width, 1)
            want = picture.region_bytes(left, y, width, 1)
            total += width
            if got != want:
                wrong += sum(1 for x in range(width)
                             if got[3 * x:3 * x + 3] != want[3 * x:3 * x + 3])
    return wrong, total


def blank(picture, rects):
    """The picture with rects painted black, so that a comparison leaves them out."""
    data = bytearray(picture.data)
    for left, top, width, height in rects:
        for y in range(top, top + height):
            i = (y * picture.width + left) * 3
            data[i:i + width * 3] = bytes(width * 3)
    return Image(picture.width, picture.height, bytes(data))


def task_bar(s):
    """The windows the task bar and the window switcher offer: those the window manager keeps,
    shown, and not marked to be skipped, as (id, width, height). Each must be titled with the
    program's name and carry its icon."""
    listed = s.x("xprop", "-root", "_NET_CLIENT_LIST").split("#", 1)[-1]
    offered = []
    for wid in [w.strip() for w in listed.split(",") if w.strip().startswith("0x")]:
        props = s.x("xprop", "-id", wid, "WM_NAME", "_NET_WM_STATE", "WM_STATE", "_NET_WM_ICON")
        if "Normal" not in props.split("WM_STATE(WM_STATE)")[-1] or "SKIP_TASKBAR" in props:
            continue
        check('WM_NAME(STRING) = "Tabula"' in props or 'WM_NAME(UTF8_STRING) = "Tabula"' in props,
              f"the window {wid} in the task bar is not titled Tabula")
        check("Icon (" in props, f"the window {wid} in the task bar has no icon")
        info = s.windows.info(wid)
        offered.append((int(wid, 16), *s.windows.geometry(wid, info)[2:]))
    return offered


def check_task_bar(s, what, size, not_id=None):
    offered = []

    def one():
        offered[:] = task_bar(s)
        return len(offered) == 1

    try:
        poll(one, 3, interval=0.1, what=f"one entry in the task bar {what}")
    except CheckFailed:
        raise CheckFailed(f"{what} the task bar offers {offered}, not one window") from None
    wid, width, height = offered[0]
    check((width, height) == size,
          f"{what} the task bar offers a window of {width}x{height}, not {size}")
    check(wid != not_id, f"{what} the task bar still offers the window it offered before")
    log(f"{what} the task bar offers one window, {wid:#x}, titled Tabula with the icon")
    return wid


def compare_splash(s, shot, docs):
    """The splash as the Linux build showed it, pixel for pixel but for the author's name, whose
    text the two builds' font rasterisers draw."""
    linux = Image.load(os.path.join(docs, "splash.png"))
    cx, cy = SPLASH_CUT
    tx, ty, tw, th = TEXT_BOX
    text = (tx - cx, ty - cy, tw, th)
    ours = shot.crop(cx, cy, linux.width, linux.height)
    wrong, total = differing(blank(ours, [text]), blank(linux, [text]), None)
    check(wrong == 0, f"{wrong} pixels of the splash differ from the Linux build's "
                      f"(docs/splash.png), outside the author's name")
    in_text, text_total = differing(ours, linux, [text])
    log(f"the splash is the Linux build's in all {total - text_total} pixels compared but the "
        f"author's name, where {in_text} of {text_total} differ")


def see_splash(s, board, docs):
    # The board is shown as it is built, before the splash, but nothing of it may reach the
    # screen before the splash covers it: the column of blue checkers stays black until then.
    shot = None
    while shot is None:
        check(s.elapsed() < 20, "the splash did not appear within 20 s")
        now = s.screenshot()
        if board.splash_problem(now) is None:
            shot = now
            continue
        lit = now.points(*CHECKER_COLUMN, lambda c: not is_black(c))
        check(len(lit) < 50,
              f"the board showed before the splash, {s.elapsed():.2f} s after the start")
    seen = s.elapsed()
    lit = shot.points(*STRIP, lambda c: not is_black(c))
    check(not lit, f"the progress strip is not empty: {len(lit)} lit pixels")
    s.save(shot, "splash")
    log(f"the splash is on screen {seen:.2f} s after the start")
    compare_splash(s, shot, docs)
    entry = check_task_bar(s, "during the splash", (s.screen_w, s.screen_h))
    return seen, entry


def see_board(s, board, linux, splash_seen, splash_entry):
    shot = board.wait_board(s, timeout=SPLASH_S + 10)
    shown = s.elapsed()
    check(shown >= SPLASH_S - 0.5,
          f"the board came to the front {shown:.2f} s after the start, "
          f"before the splash's {SPLASH_S} s")
    # The screen is read again a moment later, once the board has drawn all of itself.
    time.sleep(0.3)
    shot = s.screenshot(save="board")
    beyond = [(x, y) for y in range(0, s.screen_h, 16) for x in range(0, s.screen_w, 16)
              if (x >= CONTENT[0] or y >= CONTENT[1]) and not is_black(shot.pixel(x, y))]
    check(not beyond, f"the screen is not black beyond the board, e.g. at {beyond[:5]}")
    texts = board.unmodelled()
    wrong, total = differing(blank(shot, texts), blank(linux, texts), None)
    check(wrong == 0,
          f"{wrong} pixels of the board differ from the Linux build's board (docs/board.png), "
          f"outside the dice, the roll button and the clock")
    check_task_bar(s, "once the board is in front", (s.screen_w, s.screen_h), not_id=splash_entry)
    in_texts, text_total = differing(shot, linux, texts)
    log(f"the board is in front {shown:.2f} s after the start "
        f"({shown - splash_seen:.2f} s after the splash showed): all {total - text_total} pixels "
        f"outside the dice, the roll button and the clock are the Linux build's; {in_texts} of "
        f"their {text_total} pixels differ")


def drag_checker(s, board):
    name = CHECKERS[-1]
    left, top, width, height = board.rect(name)
    grip = (left + width // 2, top + height // 2)
    to = (DRAG_TO[0] + width // 2, DRAG_TO[1] + height // 2)
    s.drag(*grip, *to)
    board.pos[name] = DRAG_TO
    poll(lambda: not board.mismatches(s.screenshot()), 3, interval=0.1,
         what=f"the checker {name} to be drawn at {DRAG_TO}")
    shot = s.screenshot(save="dragged")
    board.check_matches(shot, f"after dragging {name} to {DRAG_TO}")
    log(f"{name} dragged from {left},{top} to {DRAG_TO[0]},{DRAG_TO[1]}, the board redrawn exactly")


def open_menu(s):
    known = s.window_ids()
    s.click(*MENU_AT, button=3)
    win = s.wait_new_window(known, what=f"the menu after a right click at {MENU_AT}")
    shot = s.screenshot(save="menu")
    rows, separators = menu_rows(shot, win)
    check(len(rows) == 3 and len(separators) == 1,
          f"the menu shows {len(rows)} lines of text and {len(separators)} separators, not 3 and 1")
    return win, rows


def choose(s, win, row):
    s.click(win[1] + 30, row)
    poll(lambda: win[0] not in s.window_ids(), 3, what="the menu to close")


def card_windows(s):
    return [w for w in s.viewable_windows() if tuple(w[3:]) == ABOUT_SIZE]


def see_card(s, board, about, splash_entry):
    poll(lambda: about.card_mismatch(s.screenshot()) < 0.02, 5, interval=0.1,
         what=f"the card at {about.at}")
    shot = s.screenshot(save="about")
    windows = card_windows(s)
    check(windows and tuple(windows[0][1:3]) == about.at,
          f"no window of {ABOUT_SIZE} at {about.at}: {s.viewable_windows()}")
    check_see_through(about, board, shot, about.at, "the card")
    check_task_bar(s, "while the card is open", (s.screen_w, s.screen_h), not_id=splash_entry)
    log(f"the card is shown centred at {about.at}, shaped: the board shows through its corners")


def close_card(s, board, about):
    x, y = middle(BUTTONS["HemisphereButton1"])
    s.click(about.at[0] + x, about.at[1] + y)
    poll(lambda: not card_windows(s), 3, what="the card to close after a click on its round button")
    poll(lambda: not board.mismatches(s.screenshot()), 3, interval=0.1,
         what="the board without the card")
    log("the round button closed the card; the board is whole again")


def scenario(s, exe, docs):
    # The Linux build's board window from its top-left corner, with some of the black beyond.
    linux = Image.load(os.path.join(docs, "board.png"))
    board = Board(s)
    s.start_program(binary=WINE_RUN, args=[exe])
    splash_seen, splash_entry = see_splash(s, board, docs)
    see_board(s, board, linux, splash_seen, splash_entry)
    drag_checker(s, board)
    win, rows = open_menu(s)
    choose(s, win, rows[1])
    about = About(s)
    see_card(s, board, about, splash_entry)
    close_card(s, board, about)
    win, rows = open_menu(s)
    choose(s, win, rows[2])
    check_exits_cleanly(s)
    log(f"the whole run took {s.elapsed():.1f} s under wine")


def small_screen(s, exe, docs):
    linux = Image.load(os.path.join(docs, "board.png"))
    board = Board(s)
    s.start_program(binary=WINE_RUN, args=[exe])
    board.wait_splash(s, timeout=20)
    board.wait_board(s, timeout=SPLASH_S + 10)
    time.sleep(0.3)
    shot = s.screenshot(save="small-board")
    check(same_part(shot, linux, PLAIN_PART),
          f"the board's top-left part on the {s.screen_w}x{s.screen_h} screen is not the "
          f"Linux build's")
    w, h = s.screen_w, s.screen_h
    for what, (x, y) in [("right", (w - 4, h // 2)), ("bottom", (w // 2, h - 4))]:
        check(shot.pixel(x, y) != linux.pixel(x, y),
              f"no scroll bar at the {what} edge: the board is drawn at {x},{y}")
    # The horizontal bar's right arrow lies left of the corner the two bars leave.
    s.click(w - 24, h - 6)
    poll(lambda: same_part(s.screenshot(), linux, PLAIN_PART, SCROLL_LINE), 3, interval=0.1,
         what=f"the board to scroll {SCROLL_LINE} pixels after a click on the scroll bar's arrow")
    s.screenshot(save="small-scrolled")
    log(f"on a {w}x{h} screen the board shows its top-left part with scroll bars, "
        f"and scrolls a line")
    win, rows = open_menu(s)
    choose(s, win, rows[2])
    check_exits_cleanly(s)


def main():
    exe, assets, docs, outdir = sys.argv[1:5]
    small = sys.argv[5:6] == ["small"]
    os.makedirs(outdir, exist_ok=True)
    if small:
        run_in(lambda: XSession(outdir, "small", screen=SMALL_SCREEN, assets=assets),
               lambda s: small_screen(s, exe, docs), outdir)
    else:
        run_in(lambda: XSession(outdir, "play", assets=assets), lambda s: scenario(s, exe, docs),
               outdir)


if __name__ == "__main__":
    main()

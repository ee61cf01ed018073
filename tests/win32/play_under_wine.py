"""tabula.exe under wine, on Xvfb with openbox, played as a player would: the splash seen by its
pixels, nothing of the board before it, the board in front once the splash's seconds are up with
black beyond it, a checker and a die dragged exactly, pieces dragged over and under others as
their creation order stacks them, «Старт» rolling the dice for a second and a half, the clock
counting from the handover, the menu by a right click, «Об Игре» with the shaped card (a click
through one of its holes reaching the board, its credits running, a round button pressed and
released away from it leaving it open, the card dragged by its face, each round button closing
it), and «Выход» ending the program with status 0. One window at a time stands in the task bar,
titled "Tabula" with the program's icon: the splash, then the board, also under the card.

The splash and the board on screen are compared with the Linux build's own screenshots of them
(docs/splash.png, docs/board.png) pixel for pixel, but for the author's name on the splash and
the dice, the roll button and the clock panels on the board: their text is drawn by the
system's font rasteriser (wine's here, FreeType through the toolkit on Linux), and the clock
shows how long each board has been up. How many of their pixels differ is logged.

With "small", the screen is smaller than the board: the board shows its top-left part, as the
Linux build draws it, with scroll bars, and a click on the horizontal bar's arrow scrolls it by
a line.

Wine answers input later than the Linux build does, more so on a busy machine, so each check
waits for what it looks for up to a generous deadline; the timed ones (the roll, the clock)
compare the screen with the times read around each look at it.

With "scale2", wine is told the screen has 192 dots an inch, in a prefix of the run's own: the
board is drawn from its pictures at twice the size, pixel for pixel the sharp board picture as
the build decoded it, and scrolls, since twice the board is larger than the screen.

Usage: play_under_wine.py TABULA.exe ASSETS_DIR DOCS_DIR OUTDIR (WINDOW_AT.exe | small | scale2 DECODED_DIR)
"""

import os
import subprocess
import sys
import time

from models import (ABOUT_SIZE, BLUE_START, BOARD_AT, BUTTONS, CHECKERS, CONTENT, ROLL_AT, ROLL_S, SPLASH_S,
                    STRIP, TEXT_BOX, WHITE, About, Board, check_exits_cleanly, check_see_through,
                    clock_value, menu_rows, middle)
from pixels import Image, bbox, is_black, kinds, same_shape, sprite_mismatch
from runner import CheckFailed, check, log, poll, run_in
from xserver import XSession

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run")
MENU_AT = (300, 300)
# Where the dragged checker goes: the board's upper right field, clear of every other piece.
DRAG_TO = (650, 140)
# How far the first die is dragged: into the lower right field, clear of every other piece.
DIE_MOVE = (224, 240)
# Drags that stack a piece on others, as (piece, its point gripped, where its top-left goes):
# the last blue checker over earlier blue ones, the first blue checker among later orange ones,
# and the last checker onto the second die's digit, the die being created after every checker.
OVER_EARLIER = ("Image16", (32, 28), (80, 400))
UNDER_LATER = ("Image2", (32, 16), (900, 540))
UNDER_DIE = ("Image31", (32, 31), (605, 420))
# How far the clock may fall behind the time since the handover: a tick the program takes late
# is not made up, and wine on a busy machine takes some late.
CLOCK_SLACK = 2.0
# A point of the card's window between two teeth, where the board shows through; a point of its
# face, which it is dragged by; how far it is dragged.
CARD_HOLE = (61, 8)
CARD_FACE = (30, 100)
CARD_MOVE = (300, 200)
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


def wait_handover(s, board, timeout):
    """Waits for the board in front of the splash and returns that screen, with the interval of
    monotonic times the handover fell in: after the last look that still showed the splash,
    before the end of the first that showed the board."""
    earliest = time.monotonic()
    deadline = earliest + timeout
    while True:
        before = time.monotonic()
        shot = s.screenshot()
        after = time.monotonic()
        if board.shows(shot):
            return shot, (earliest, after)
        check(after < deadline, f"the board did not come to the front within {timeout} s of "
                                f"the splash")
        earliest = before
        time.sleep(0.02)


def see_board(s, board, linux, splash_seen, splash_entry):
    shot, handover = wait_handover(s, board, SPLASH_S + 10)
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
    zero = (board.die_shape(shot, "Label1"), board.die_shape(shot, "Label2"))
    check(len(zero[0]) > 200 and same_shape(*zero),
          f"the dice do not show the same lime caption at the start ({len(zero[0])} and "
          f"{len(zero[1])} lime pixels)")
    check_task_bar(s, "once the board is in front", (s.screen_w, s.screen_h), not_id=splash_entry)
    in_texts, text_total = differing(shot, linux, texts)
    log(f"the board is in front {shown:.2f} s after the start "
        f"({shown - splash_seen:.2f} s after the splash showed): all {total - text_total} pixels "
        f"outside the dice, the roll button and the clock are the Linux build's; {in_texts} of "
        f"their {text_total} pixels differ")
    return handover, zero


def clock_seconds(board, shot):
    """The seconds since the handover that the two panels show."""
    minutes, seconds = board.read_clock(shot)
    m, sec = clock_value(minutes), clock_value(seconds)
    check(m is not None and sec is not None,
          f"the clock reads '{minutes}:{seconds}', not a dark cell and a digit or two digits in "
          f"each panel")
    # The minute turns on the tick that shows 59 seconds, a second early.
    return m * 60 + sec - (60 if sec == 59 and m else 0)


def read_clock(s, board, handover):
    """The clock's reading, checked against the time since the handover around the look at it;
    returns the reading and that time."""
    before = time.monotonic()
    shot = s.screenshot()
    after = time.monotonic()
    value = clock_seconds(board, shot)
    earliest, latest = before - handover[1], after - handover[0]
    check(earliest - CLOCK_SLACK <= value <= latest + 1,
          f"the clock shows {value} s when {earliest:.1f} to {latest:.1f} s have passed since "
          f"the handover")
    return value, (earliest + latest) / 2


def check_clock_counts(s, board, handover, first):
    value, at = first
    time.sleep(max(0.0, 1.2 - (time.monotonic() - handover[1] - at)))
    later, later_at = read_clock(s, board, handover)
    check(later > value, f"the clock read {value} s and, {later_at - at:.1f} s later, {later} s")
    log(f"the clock counts from the handover: {value} s about {at:.1f} s after it, "
        f"{later} s about {later_at:.1f} s after it")


def wait_modelled(s, board, what, skip=(), save=None, timeout=5):
    """Waits until the screen shows the board as modelled, outside skip, and fails with where
    it still differs at the deadline."""
    model = board.expected()
    last = []

    def matches():
        shot = s.screenshot()
        last[:] = [shot, board.mismatches(shot, skip, model=model)]
        return len(last[1]) <= 3

    try:
        poll(matches, timeout, interval=0.1, what=what)
    except CheckFailed:
        shot, bad = last
        s.save(shot, (save or "board") + "-differs")
        raise CheckFailed(f"{what}: {timeout} s on, the screen still differs from the expected "
                          f"board at {len(bad)} sampled points, within {bbox(bad)}, e.g. "
                          f"{[(p, shot.pixel(*p)) for p in bad[:4]]}") from None
    if save:
        s.save(last[0], save)


def drag_piece(s, board, name, grip, dest, what):
    """Drags the named checker by the point grip (in its own pixels) so that its top-left ends
    at dest, checking halfway that the gripped point stays under the pointer and at the end
    that the board shows every piece where the model has it."""
    x0, y0 = board.pos[name]
    dx, dy = dest[0] - x0, dest[1] - y0
    gx, gy = x0 + grip[0], y0 + grip[1]
    mid = (x0 + dx // 2, y0 + dy // 2)
    sprite, covered = board.sprites[name], board.above(name)
    s.press(gx, gy)
    try:
        s.glide(gx, gy, gx + dx // 2, gy + dy // 2, steps=6)
        poll(lambda: sprite_mismatch(s.screen().grab(), sprite, *mid, covered=covered) < 0.02, 3,
             interval=0.05, what=f"{what}: {name} under the pointer at {mid}, halfway")
    finally:
        s.glide(gx + dx // 2, gy + dy // 2, gx + dx, gy + dy, steps=6)
        s.release()
    board.pos[name] = dest
    wait_modelled(s, board, f"{what}: {name} at {dest}", save=name.lower() + "-dragged")


def drag_checker(s, board):
    name = CHECKERS[-1]
    left, top, width, height = board.rect(name)
    drag_piece(s, board, name, (width // 2, height // 2), DRAG_TO, "dragging a checker")
    log(f"{name} dragged from {left},{top} to {DRAG_TO[0]},{DRAG_TO[1]}, under the pointer "
        f"halfway, the board redrawn exactly")


def same_caption(got, want):
    """Whether a die's lime pixels got show the caption whose pixels were want when it lay over
    another part of the board. The caption's edge pixels blend with what lies beneath and are
    lime over some of it only, so its solid inside must all be there, and nothing lime beyond
    its outline: a caption a pixel off has a hundred of either."""
    inside = {(x, y) for x, y in want
              if all((x + a, y + b) in want for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1)))}
    return len(got - want) <= 6 and len(inside - got) <= 6


def wait_die(s, board, name, shape, what):
    """Waits until the die shows shape at the place board.dice has for it."""
    seen = []

    def there():
        seen[:] = [board.die_shape(s.screen().grab(), name)]
        return same_caption(seen[0], shape)

    try:
        poll(there, 3, interval=0.05, what=what)
    except CheckFailed:
        raise CheckFailed(f"{what}: the die's caption is not at {board.dice[name]} "
                          f"({len(seen[0] - shape)} lime pixels beyond it, "
                          f"{len(shape - seen[0])} of its {len(shape)} missing)") from None


def drag_die(s, board, zero):
    name = "Label1"
    x0, y0 = board.dice[name]
    dx, dy = DIE_MOVE
    # The label is sized to its caption in whatever font stands in, so grip the digit itself.
    left, top, right, bottom = bbox(list(zero))
    gx, gy = x0 + (left + right) // 2, y0 + (top + bottom) // 2
    s.press(gx, gy)
    try:
        s.glide(gx, gy, gx + dx // 2, gy + dy // 2, steps=6)
        board.dice[name] = (x0 + dx // 2, y0 + dy // 2)
        wait_die(s, board, name, zero, "halfway through dragging the die, under the pointer")
    finally:
        s.glide(gx + dx // 2, gy + dy // 2, gx + dx, gy + dy, steps=6)
        s.release()
    board.dice[name] = (x0 + dx, y0 + dy)
    wait_die(s, board, name, zero, "the die dragged")
    # The model leaves the dice out: this sees the board redrawn where the die was.
    wait_modelled(s, board, "after dragging the die, its old place", save="die-dragged")
    log(f"the die {name} dragged from {x0},{y0} to {x0 + dx},{y0 + dy}, its caption under the "
        f"pointer halfway and exactly there after, the board redrawn where it was")


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return max(0, min(ax + aw, bx + bw) - max(ax, bx)) * max(0, min(ay + ah, by + bh) - max(ay, by))


def stack_pieces(s, board):
    """Pieces dragged onto others lie above those created before them and below those created
    after them, whatever was dragged last: the model draws them in creation order."""
    names = list(board.pos)
    for name, grip, dest, later in [(*OVER_EARLIER, False), (*UNDER_LATER, True)]:
        i = names.index(name)
        others = names[i + 1:] if later else names[:i]
        rect = (*dest, board.sprites[name].width, board.sprites[name].height)
        hidden = [n for n in others if overlap(rect, board.rect(n)) >= 400]
        check(hidden, f"{name} at {dest} would overlap no checker created "
                      f"{'after' if later else 'before'} it")
        what = f"dragging {name} {'under' if later else 'over'} {', '.join(hidden)}"
        drag_piece(s, board, name, grip, dest, what)
        log(f"{what}: it lies {'below' if later else 'above'} them, as created")

    name, grip, dest = UNDER_DIE
    before = board.die_shape(s.screenshot(), "Label2")
    dx, dy = board.dice["Label2"]
    sprite = board.sprites[name]
    covered = [p for p in before if 0 <= p[0] + dx - dest[0] < sprite.width
               and 0 <= p[1] + dy - dest[1] < sprite.height]
    check(len(covered) >= 50, f"{name} at {dest} would not overlap the second die's digit")
    drag_piece(s, board, name, grip, dest, f"dragging {name} onto the second die")
    shot = s.screenshot()
    check(same_caption(board.die_shape(shot, "Label2"), before),
          f"{name} dragged onto the second die covers the die's digit")
    left, top, right, bottom = bbox(list(before))
    digit = (dx + left - 2, dy + top - 2, right - left + 5, bottom - top + 5)
    check(sprite_mismatch(shot, sprite, *dest, covered=[digit]) < 0.02,
          f"{name} dragged onto the second die is not shown at {dest} around its digit")
    log(f"{name} dragged onto the second die lies below its digit ({len(covered)} of the digit's "
        f"pixels over it)")


def roll_dice(s, board, zero):
    """Clicks «Старт» and watches the dice: their faces change from the click for about
    ROLL_S seconds, then stay."""
    shapes = (board.die_shape(s.screen().grab(), "Label1"),
              board.die_shape(s.screen().grab(), "Label2"))
    pressed = time.monotonic()
    s.click(*ROLL_AT)
    seen, changes = [shapes], []
    deadline = pressed + ROLL_S + 8
    while True:
        # Read straight from the server: a screenshot through ImageMagick takes a good part of
        # the time between two faces.
        s.check_program_alive()
        before = time.monotonic()
        shot = s.screen().grab()
        after = time.monotonic()
        pair = (board.die_shape(shot, "Label1"), board.die_shape(shot, "Label2"))
        if not (same_shape(pair[0], seen[-1][0]) and same_shape(pair[1], seen[-1][1])):
            changes.append((before + after) / 2)
        seen.append(pair)
        last = after
        if after >= pressed + ROLL_S + 1.5 and (not changes or after - changes[-1] >= 1.5):
            break
        check(after < deadline, f"the dice still change {after - pressed:.1f} s after the click "
                                f"on «Старт»")
    check(len(changes) >= 5, f"the dice changed only {len(changes)} times in the "
                             f"{len(seen) - 1} looks after the click on «Старт»")
    began, ended = changes[0] - pressed, changes[-1] - pressed
    early = [t for t in changes if t < pressed + ROLL_S / 2]
    late = [t for t in changes if t >= changes[0] + ROLL_S / 2]
    check(began <= 1.0, f"the dice first changed {began:.2f} s after the click on «Старт»")
    check(len(early) >= 2 and len(late) >= 2,
          f"the dice did not change all through the roll: {len(early)} changes in its first "
          f"half, {len(late)} in its second")
    # The roll ends ROLL_S after the click reached the program, which was after the click was
    # sent and before the first change; a look at the screen takes some time either side.
    check(ROLL_S - 0.35 <= ended and ended - began <= ROLL_S + 0.35,
          f"the dice changed from {began:.2f} to {ended:.2f} s after the click on «Старт», "
          f"not for {ROLL_S} s")
    final = seen[-1]
    check(all(final) and not same_caption(final[0], zero[0])
          and not same_caption(final[1], zero[1]),
          "after the roll a die still shows 0 or nothing")
    for die in (0, 1):
        faces = kinds(pair[die] for pair in seen[1:])
        check(len(faces) <= 6, f"die {die + 1} showed {len(faces)} different faces, more than 6")
    s.screenshot(save="rolled")
    log(f"«Старт» rolled the dice: {len(changes)} changes in {len(seen) - 1} looks, from "
        f"{began:.2f} to {ended:.2f} s after the click, then none for "
        f"{last - changes[-1]:.1f} s")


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


def see_card(s, board, about, splash_entry, what):
    poll(lambda: about.card_mismatch(s.screenshot()) < 0.02, 5, interval=0.1,
         what=f"the card at {about.at}")
    shot = s.screenshot(save="about")
    windows = card_windows(s)
    check(windows and tuple(windows[0][1:3]) == about.at,
          f"{what}: no window of {ABOUT_SIZE} at {about.at}: {s.viewable_windows()}")
    check_see_through(about, board, shot, about.at, what)
    check_task_bar(s, "while the card is open", (s.screen_w, s.screen_h), not_id=splash_entry)
    log(f"{what}: the card is shown at {about.at}, shaped: the board shows through its corners")


def check_card_stays(s, about, what, seconds=0.8):
    """The card stays open and unchanged where it is for a while: a fixed wait, as nothing is
    the answer."""
    deadline = time.monotonic() + seconds
    while True:
        windows = card_windows(s)
        check(windows and tuple(windows[0][1:3]) == about.at,
              f"{what}: the card's window is no longer at {about.at}: {windows}")
        off = about.card_mismatch(s.screen().grab())
        check(off < 0.02, f"{what}: the card at {about.at} changed ({off:.0%} of it differs)")
        if time.monotonic() >= deadline:
            break
        time.sleep(0.1)


def check_credits(s, about):
    """The credits panel shows one of its frames and goes on to another within a tick or two."""
    first = poll(lambda: (lambda k: k is not None and (k,))(about.frame(s.screen().grab())), 2,
                 what="one of the credits' frames in their panel")[0]
    shown = time.monotonic()
    # A frame half drawn matches none, so only a whole other frame counts as the next.
    after = poll(lambda: (lambda k: k is not None and k != first and (k,))(
        about.frame(s.screen().grab())), 2.5, interval=0.05,
        what=f"the credits panel to go on from frame {first}")[0]
    log(f"the credits run: frame {first}, then frame {after} {time.monotonic() - shown:.1f} s "
        f"later")


def window_at(s, window_at_exe, x, y):
    """The top-level window the system finds at x, y, as (left, top, width, height), or None.
    The X server cannot say: under wine it finds wine's own invisible window over the screen,
    whichever window the pointer is passed on to."""
    done = subprocess.run([WINE_RUN, window_at_exe, str(x), str(y)], env=s.env,
                          capture_output=True, text=True, timeout=60)
    check(done.returncode == 0, f"win32_window_at {x} {y} failed: {done.stderr.strip()[-500:]}")
    words = done.stdout.split()
    return None if words[-1:] == ["none"] else tuple(int(w) for w in words[-4:])


def check_click_through(s, about, window_at_exe):
    left, top = about.at
    check(about.card.pixel(*CARD_HOLE) == WHITE, f"window point {CARD_HOLE} lies on the card")
    card = window_at(s, window_at_exe, left + CARD_FACE[0], top + CARD_FACE[1])
    check(card == about.rect(), f"on the card's face the window under the pointer is {card}, "
                                f"not the card's {about.rect()}")
    x, y = left + CARD_HOLE[0], top + CARD_HOLE[1]
    s.move(x, y)
    under = window_at(s, window_at_exe, x, y)
    board = (0, 0, s.screen_w, s.screen_h)
    check(under == board,
          f"at window point {CARD_HOLE}, between two teeth of the card, the window under the "
          f"pointer is {under}, not the board's {board} below")
    s.click(x, y)
    check_card_stays(s, about, f"after a click through the card's window at {CARD_HOLE}")
    log(f"between the card's teeth, at {x},{y}, the window under the pointer is the board: a "
        f"click there leaves the card as it was")


def drag_card(s, board, about, window_at_exe):
    left, top = about.at
    check(about.card.pixel(*CARD_FACE) != WHITE and not about.in_child(*CARD_FACE),
          f"window point {CARD_FACE} is not on the card's face")
    gx, gy = left + CARD_FACE[0], top + CARD_FACE[1]
    dx, dy = CARD_MOVE
    halfway = (left + dx // 2, top + dy // 2)
    s.press(gx, gy)
    try:
        s.glide(gx, gy, gx + dx // 2, gy + dy // 2, steps=8)
        poll(lambda: about.card_mismatch(s.screen().grab(), halfway) < 0.02, 3, interval=0.05,
             what=f"the card to follow the pointer to {halfway} halfway through its drag")
        s.screenshot(save="card-moving")
    finally:
        s.glide(gx + dx // 2, gy + dy // 2, gx + dx, gy + dy, steps=8)
        s.release()
    about.at = (left + dx, top + dy)
    poll(lambda: about.card_mismatch(s.screen().grab()) < 0.02, 3, interval=0.05,
         what=f"the card at {about.at} after its drag")
    # Once the button is up, the card stays however the pointer goes on.
    s.glide(gx + dx, gy + dy, 200, 150, steps=6)
    check_card_stays(s, about, "after the card's drag, with the pointer moved on")
    check_see_through(about, board, s.screenshot(save="card-dragged"), about.at,
                      "the card dragged")
    wait_modelled(s, board, "the board where the card was", skip=[about.rect()])
    # The system must know where the card went, or the clicks on it go to the board.
    face = (about.at[0] + CARD_FACE[0], about.at[1] + CARD_FACE[1])
    under = window_at(s, window_at_exe, *face)
    check(under == about.rect(), f"after the card's drag the window at its face, {face}, is "
                                 f"{under}, not the card's {about.rect()}")
    log(f"the card dragged by its face from {left},{top} to {about.at[0]},{about.at[1]}, "
        f"exactly under the pointer halfway and at the end; the board redrawn where it was")


def button_look(s, about, name):
    bx, by, bw, bh = BUTTONS[name]
    return s.screen().grab().region_bytes(about.at[0] + bx, about.at[1] + by, bw, bh)


def press_button_away(s, about, name):
    """A press on a round button released away from it leaves the card open."""
    bx, by, bw, bh = BUTTONS[name]
    cx, cy = about.at[0] + bx + bw // 2, about.at[1] + by + bh // 2
    up = button_look(s, about, name)
    s.press(cx, cy)
    try:
        poll(lambda: button_look(s, about, name) != up, 3, interval=0.05,
             what=f"{name} to look pressed while held")
        s.glide(cx, cy, cx - 120, cy - 90, steps=6)
        poll(lambda: button_look(s, about, name) == up, 3, interval=0.05,
             what=f"{name} to look up again with the pointer away from it")
    finally:
        s.release()
    check_card_stays(s, about, f"after a press on {name} released away from it")
    log(f"{name} looked pressed while held, up with the pointer away; released there, the "
        f"card stays open")


def close_card(s, board, about, name):
    s.click(*(a + b for a, b in zip(about.at, middle(BUTTONS[name]))))
    poll(lambda: not card_windows(s), 3, what=f"the card to close after a click on {name}")
    wait_modelled(s, board, f"the board after {name} closed the card", save="card-closed")
    log(f"{name} closed the card; the board is whole again")


def open_card(s):
    win, rows = open_menu(s)
    choose(s, win, rows[1])


def scenario(s, exe, docs, window_at_exe):
    # The Linux build's board window from its top-left corner, with some of the black beyond.
    linux = Image.load(os.path.join(docs, "board.png"))
    board = Board(s)
    s.start_program(binary=WINE_RUN, args=[exe])
    splash_seen, splash_entry = see_splash(s, board, docs)
    handover, zero = see_board(s, board, linux, splash_seen, splash_entry)
    first_reading = read_clock(s, board, handover)
    drag_checker(s, board)
    drag_die(s, board, zero[0])
    stack_pieces(s, board)
    roll_dice(s, board, zero)
    check_clock_counts(s, board, handover, first_reading)

    about = About(s)
    open_card(s)
    see_card(s, board, about, splash_entry, "the card, first shown")
    check_credits(s, about)
    check_click_through(s, about, window_at_exe)
    press_button_away(s, about, "HemisphereButton1")
    close_card(s, board, about, "HemisphereButton2")
    # Opened again, the card is where it was closed; dragged by its face, it follows the pointer,
    # and the other button closes it this time.
    open_card(s)
    see_card(s, board, about, splash_entry, "the card, opened again")
    drag_card(s, board, about, window_at_exe)
    close_card(s, board, about, "HemisphereButton1")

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


# Parts of the board picture, in its own logical pixels, that no piece covers: the frame's top
# left corner and the top of the first triangles.
BARE_PARTS = [(0, 0, 40, 140), (165, 0, 290, 130)]


def twice_the_size(s, exe, decoded):
    sharp = Image.load(os.path.join(decoded, "board@2x.jpg.bmp"))
    board = Board(s)
    # Set on this display: the prefix's first program starts wine's desktop, which needs one.
    subprocess.run([WINE_RUN, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                    "/t", "REG_DWORD", "/d", "192", "/f"], check=True, env=s.env,
                   # wine's services keep any pipe open: the run would wait for them.
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.start_program(binary=WINE_RUN, args=[exe])
    # The splash is drawn at twice its size too, larger than the screen: only the board is read.
    left, top = BOARD_AT
    wanted = [(x * 2, y * 2, w * 2, h * 2) for x, y, w, h in BARE_PARTS]

    def sharp_board():
        shot = s.screenshot()
        return shot if all(same_region(shot, sharp, (left * 2 + x, top * 2 + y), (x, y, w, h))
                           for x, y, w, h in wanted) else None

    shot = poll(sharp_board, SPLASH_S + 15, interval=0.5,
                what="the board drawn from its sharp picture at twice the size")
    s.save(shot, "scale2-board")
    w, h = s.screen_w, s.screen_h
    check(shot.pixel(w - 4, h // 2) != sharp.pixel(w - 4 - left * 2, h // 2 - top * 2),
          "no scroll bar at the right edge, though twice the board is larger than the screen")
    log(f"at 192 dots an inch the board is the sharp picture, pixel for pixel where no piece "
        f"lies ({sum(w * h for _, _, w, h in wanted)} pixels), with scroll bars")
    win, rows = open_menu(s)
    choose(s, win, rows[2])
    check_exits_cleanly(s)


def same_region(shot, picture, at, part):
    """Whether the screen at `at` shows the picture's part (x, y, w, h)."""
    x, y, w, h = part
    return all(shot.region_bytes(at[0], at[1] + r, w, 1) == picture.region_bytes(x, y + r, w, 1)
               for r in range(h))


def main():
    exe, assets, docs, outdir = sys.argv[1:5]
    small = sys.argv[5:] == ["small"]
    os.makedirs(outdir, exist_ok=True)
    if sys.argv[5:6] == ["scale2"]:
        # A prefix of its own, so that no other test meets the changed resolution.
        prefix = os.path.join(outdir, "prefix")
        os.environ["TABULA_WINEPREFIX"] = prefix
        subprocess.run([WINE_RUN, "--start"], check=True, stdin=subprocess.DEVNULL)
        try:
            run_in(lambda: XSession(outdir, "scale2", assets=assets),
                   lambda s: twice_the_size(s, exe, sys.argv[6]), outdir)
        finally:
            subprocess.run([WINE_RUN, "--stop"])
    elif small:
        run_in(lambda: XSession(outdir, "small", screen=SMALL_SCREEN, assets=assets),
               lambda s: small_screen(s, exe, docs), outdir)
    else:
        window_at_exe = sys.argv[5]
        run_in(lambda: XSession(outdir, "play", assets=assets),
               lambda s: scenario(s, exe, docs, window_at_exe), outdir)


if __name__ == "__main__":
    main()

"""The program on other screens, one run of it per screen, named by the last argument:
800x600 (the board scrolls and every piece can be scrolled to and dragged), 1920x1080 and
2560x1440 (black beyond the board, the about card centred), and scale2 (a 2560 x 1600 screen
at QT_SCALE_FACTOR=2: every picture drawn from its twice-size version, the card's shape in
single-pixel steps)."""

import os
import time
import types

from models import (ABOUT_SIZE, BOARD_AT, BUTTON, CHILDREN, CONTENT, FRAMES, PANEL, PIECES, WHITE,
                    Board, clock_value, menu_rows)
from pixels import bbox, is_lime, near, same_shape, scaled, sprite_mismatch
from runner import check, log, poll
from xserver import run
from xwindows import bounding_shape

def logical_screen(s):
    return s.screen_w // s.scale, s.screen_h // s.scale


# The about card

def open_about(s, board, at=(300, 300)):
    """Opens the about card from the board's menu and returns its window."""
    known = s.window_ids()
    k = s.scale
    s.click(at[0] * k, at[1] * k, button=3)
    menu = s.wait_new_window(known, what="the board's menu")
    rows, _ = menu_rows(s.screenshot(save="menu"), menu)
    check(len(rows) == 3, f"the menu shows {len(rows)} rows of text, not 3")
    s.click(menu[1] + 30 * k, rows[1])
    size = (ABOUT_SIZE[0] * k, ABOUT_SIZE[1] * k)
    return poll(lambda: next((w for w in s.new_windows(known) if tuple(w[3:]) == size), None), 5,
                what=f"a window of {size} after choosing the about command")


def card_mismatch(s, shot, card, at):
    """Fraction of the card's own pixels, outside its children, that differ on screen at at."""
    k = s.scale
    total = bad = 0
    for y in range(0, card.height, 2):
        for x in range(0, card.width, 2):
            c = card.pixel(x, y)
            if c == WHITE or any(cx * k - 2 * k <= x < (cx + cw) * k + 2 * k and
                                 cy * k - 2 * k <= y < (cy + ch) * k + 2 * k
                                 for cx, cy, cw, ch in CHILDREN):
                continue
            total += 1
            if not near(shot.pixel(at[0] + x, at[1] + y), c, 10):
                bad += 1
    return bad / total


def check_about_centred(s, board):
    win = open_about(s, board)
    lw, lh = logical_screen(s)
    k = s.scale
    centred = (((lw - ABOUT_SIZE[0]) // 2) * k, ((lh - ABOUT_SIZE[1]) // 2) * k)
    check(abs(win[1] - centred[0]) <= k and abs(win[2] - centred[1]) <= k,
          f"the about card is at {win[1]},{win[2]}, not centred at {centred}")
    shot = s.screenshot(save="about")
    off = card_mismatch(s, shot, s.sharp_asset("card.bmp"), win[1:3])
    check(off < 0.03, f"{off:.1%} of the card's pixels differ from the card picture on screen")
    return win, shot


# Reading a window's shape back from the X server

def spans(rects):
    """A region as the set of its (row, first, end) runs, whatever rectangles make it up."""
    rows = {}
    for x, y, w, h in rects:
        for row in range(y, y + h):
            rows.setdefault(row, []).append((x, x + w))
    runs = set()
    for row, parts in rows.items():
        parts.sort()
        start, end = parts[0]
        for a, b in parts[1:]:
            if a <= end:
                end = max(end, b)
            else:
                runs.add((row, start, end))
                start, end = a, b
        runs.add((row, start, end))
    return runs


def read_mask2(path):
    with open(path, "rb") as f:
        data = f.read()
    count = int.from_bytes(data[12:16], "little")
    rects = []
    for i in range(count):
        at = 36 + 16 * i
        left, top, right, bottom = (int.from_bytes(data[at + 4 * j:at + 4 * j + 4], "little", signed=True)
                                    for j in range(4))
        rects.append((left, top, right - left, bottom - top))
    return rects


# Scrolling

def find_offset(board, shot, xs, ys):
    """How far the window has scrolled its content, among the offsets xs by ys, found from
    where the board picture lies on screen."""
    pic = board.picture
    bx, by = BOARD_AT
    # The felt varies little, so the tolerance is tight enough to tell one pixel's shift.
    points = [(x, y) for y in range(30, 560, 29) for x in range(30, 760, 31)]
    best = None
    for oy in ys:
        for ox in xs:
            bad = 0
            for x, y in points:
                px, py = x + ox - bx, y + oy - by
                if not (0 <= px < pic.width and 0 <= py < pic.height) or \
                        not near(shot.pixel(x, y), pic.pixel(px, py), 5):
                    bad += 1
                    if best and bad > best[0]:
                        break
            if best is None or bad < best[0]:
                best = (bad, ox, oy)
    # Pieces cover some of the points.
    return (best[1], best[2]) if best[0] <= len(points) * 0.3 else None


def grip_of(board, name):
    """A point of the piece, in the content's coordinates, that no piece above covers."""
    x, y, w, h = board.rect(name)
    if name in board.dice:
        dice = list(board.dice)
        above = [board.rect(n) for n in dice[dice.index(name) + 1:]] + [BUTTON]
    else:
        above = board.above(name)
    if name in board.dice:
        candidates = [(x + w // 2 + dx, y + h // 2 + dy) for dy in (0, -20, 20, -40, 40) for dx in (0, -15, 15)]
    else:
        sprite = board.sprites[name]
        key = sprite.pixel(0, sprite.height - 1)
        candidates = [(x + w // 2 + dx, y + h // 2 + dy) for dy in (0, -12, 12, -20, 20)
                      for dx in (0, -12, 12, -20, 20)
                      if sprite.pixel(w // 2 + dx, h // 2 + dy) != key]
    for gx, gy in candidates:
        if not any(rx <= gx < rx + rw and ry <= gy < ry + rh for rx, ry, rw, rh in above):
            return gx, gy
    return None


def drag_piece(s, board, name, offset, view):
    """Drags the piece 24 px towards the middle of the board; False if it is not in view."""
    x, y, w, h = board.rect(name)
    dx = 24 if x + w / 2 < CONTENT[0] / 2 else -24
    dy = 16 if y + h / 2 < CONTENT[1] / 2 else -16
    ox, oy = offset
    for left, top in ((x, y), (x + dx, y + dy)):
        if not (ox + 2 <= left and left + w <= ox + view[0] - 2 and oy + 2 <= top and top + h <= oy + view[1] - 2):
            return False
    grip = grip_of(board, name)
    check(grip, f"every point of {name} is covered by another piece")
    gx, gy = grip[0] - ox, grip[1] - oy
    before = None
    if name in board.dice:
        before = shape_of_die(board, s.screenshot(), name, offset)
    s.drag(gx, gy, gx + dx, gy + dy, steps=6)
    # The last move may take a moment to be painted on a busy machine.
    if name in board.dice:
        board.dice[name] = (x + dx, y + dy)
        poll(lambda: same_shape(before, shape_of_die(board, s.screenshot(), name, offset)), 2,
             what=f"{name} to show its caption {dx},{dy} further after the drag (scrolled by {offset})")
    else:
        covered = [(rx - ox, ry - oy, rw, rh) for rx, ry, rw, rh in board.above(name)]

        def moved():
            return sprite_mismatch(s.screenshot(), board.sprites[name], x + dx - ox, y + dy - oy,
                                   covered=covered) < 0.03

        poll(moved, 2, what=f"{name}, dragged by {dx},{dy} with the board scrolled by {offset}, "
                            "to show at its new place")
        board.pos[name] = (x + dx, y + dy)
    return True


def shape_of_die(board, shot, name, offset):
    x, y, w, h = board.rect(name)
    pts = shot.points(x - offset[0] - 6, y - offset[1] - 6, w + 12, h + 12, is_lime)
    return frozenset((px - (x - offset[0]), py - (y - offset[1])) for px, py in pts)


def small_screen(s):
    board = Board(s)
    s.start_program()
    shot = board.wait_handover(s)
    handover = time.monotonic()
    s.save(shot, "board")
    # The window scrolls; with both scroll bars taking their room, the view is smaller than
    # the screen.
    # Scrolled to an end, the content's far edge meets the view's, which the scroll bars make
    # up to 40 px smaller than the screen.
    ends = [range(0, 1), range(CONTENT[0] - s.screen_w, CONTENT[0] - s.screen_w + 41)]
    ends_y = [range(0, 1), range(CONTENT[1] - s.screen_h, CONTENT[1] - s.screen_h + 41)]
    check(find_offset(board, shot, range(0, 5), range(0, 5)) == (0, 0),
          "the board does not start scrolled to its top left")
    dragged = set()
    middle = (s.screen_w // 2, s.screen_h // 2)
    # Top left, top right, bottom right, bottom left: every piece lies wholly in one of them.
    moves = [None, (7, 20), (5, 20), (6, 20)]
    view = None
    for step, move in enumerate(moves):
        if move:
            s.scroll(move[0], move[1], middle)
        right, bottom = step in (1, 2), step in (2, 3)
        offset = poll(lambda: find_offset(board, s.screenshot(), ends[right], ends_y[bottom]), 3,
                      what=f"the board scrolled to its {'bottom' if bottom else 'top'} "
                           f"{'right' if right else 'left'}")
        s.screenshot(save=f"scrolled-{step}")
        log(f"scrolled by {offset}")
        if step == 2:
            view = (CONTENT[0] - offset[0], CONTENT[1] - offset[1])
            log(f"the view is {view[0]} x {view[1]}")
            check(view[0] < s.screen_w and view[1] < s.screen_h,
                  f"scrolled to the bottom right by {offset}, the view is {view}: no scroll bars")
        if view is None:
            # Until the far corner has been reached, the view's size is not known: assume
            # the scroll bars take 24 px, and leave the pieces near the edges for later.
            current = (s.screen_w - 24, s.screen_h - 24)
        else:
            current = view
        for name in PIECES:
            if name not in dragged and drag_piece(s, board, name, offset, current):
                dragged.add(name)
        if step == 2:
            board.check_matches(s.screenshot(save="bottom-right-dragged"), "the board scrolled to its "
                                "bottom right after the drags", offset=offset,
                                skip=[(offset[0] + view[0], 0, 4000, 4000), (0, offset[1] + view[1], 4000, 4000)])
    missing = [n for n in PIECES if n not in dragged]
    check(not missing, f"never in view to be dragged: {missing}")
    # The clock went on while it was scrolled out of view; back in view, both of its cells
    # show the count as it is now, not as it was when the clock left the view.
    s.scroll(4, 20, middle)
    poll(lambda: find_offset(board, s.screenshot(), range(0, 1), range(0, 1)), 3,
         what="the board scrolled back to its top left")
    for _ in range(3):
        time.sleep(0.4)
        shot = s.screenshot()
        at = time.monotonic() - handover
        minutes, seconds = board.read_clock(shot)
        value = clock_value(seconds)
        check(value is not None and (value >= 10 or seconds[0] == " ") and clock_value(minutes) is not None,
              f"back in view, the clock reads '{minutes}:{seconds}'")
        behind = (at - value + 30) % 60 - 30
        check(abs(behind) <= 1.5, f"back in view, the clock shows {value} s at {at:.1f} s after the handover")
    log(f"back in view, the clock read {minutes.strip()}:{seconds.strip()} at {at:.1f} s")
    s.screenshot(save="end")


def large_screen(s):
    board = Board(s)
    s.start_program()
    shot = board.wait_handover(s)
    s.save(shot, "board")
    board.check_matches(shot, "the board on a large screen")
    lit = []
    for y in range(s.screen_h):
        row = shot.data[y * s.screen_w * 3:(y + 1) * s.screen_w * 3]
        parts = [(0, row)] if y >= CONTENT[1] else [(0, row[:BOARD_AT[0] * 3]), (CONTENT[0], row[CONTENT[0] * 3:])]
        for start, part in parts:
            if part and max(part) > 8:
                lit += [(start + i // 3, y) for i in range(0, len(part), 3) if max(part[i:i + 3]) > 8]
    check(not lit, f"{len(lit)} pixels beyond the board are not black, within {bbox(lit)}")
    check_about_centred(s, board)


def high_density(s):
    board = Board(s)
    k = s.scale
    s.start_program()
    # The splash is matched against its twice-size picture while waiting.
    shot = board.wait_handover(s)
    s.save(shot, "board")
    board.check_matches(shot, "the board at scale 2, drawn from its twice-size pictures")

    # The same screen at scale 1, enlarged, is not what is shown: the pictures have detail of
    # their own at twice the size.
    ordinary = Board(types.SimpleNamespace(scale=1, screen_w=s.screen_w // k, screen_h=s.screen_h // k,
                                           sharp_asset=s.asset))
    doubled = scaled(ordinary.expected(), k)
    s.save(doubled, "board-1x-doubled")
    on_board = [(x, y) for x, y in board.mismatches(shot, model=doubled, tol=12, step=3)
                if x < CONTENT[0] * k and y < CONTENT[1] * k]
    total = (CONTENT[0] * k // 3) * (CONTENT[1] * k // 3)
    log(f"the scale-2 board differs from the scale-1 board doubled at {len(on_board) / total:.0%} of the sampled points")
    # Matched against the twice-size pictures above at a few points at most, the screen
    # differs from the enlargement at thousands.
    check(len(on_board) > 0.02 * total,
          f"the board at scale 2 is the scale-1 board doubled: it differs at only {len(on_board)} of {total} points")

    # The roll button's glyph, centred across the button, below its caption.
    glyph = s.sharp_asset("glyph-roll.bmp")
    bx, by, bw, bh = board.scaled(BUTTON)
    fits = [(sprite_mismatch(shot, glyph, x, y), x, y) for y in range(by, by + bh - glyph.height + 1)
            for x in range(bx + (bw - glyph.width) // 2 - 2, bx + (bw - glyph.width) // 2 + 3)]
    best = min(fits)
    check(best[0] < 0.02, f"the roll button shows no twice-size glyph ({best[0]:.0%} differs at best, at {best[1:]})")

    minutes, seconds = board.read_clock(shot)
    check(minutes == " 0" and seconds[0] == " " and seconds[1] in "0123",
          f"the clock reads '{minutes}:{seconds}' in twice-size digits, not ' 0: 0'")

    win, shot = check_about_centred(s, board)
    strip = s.sharp_asset("credits.bmp")
    fh = strip.height // FRAMES
    px, py = win[1] + PANEL[0] * k, win[2] + PANEL[1] * k
    frames = [strip.crop(0, i * fh, strip.width, fh).data for i in range(FRAMES)]
    got = shot.region_bytes(px, py, PANEL[2] * k, PANEL[3] * k)
    check(any(sum(1 for a, b in zip(got[::7], f[::7]) if abs(a - b) > 24) < 100 for f in frames),
          "the credits panel shows none of the frames of the twice-size credits")

    # The shape the X server keeps is the one computed at twice the size, in its own pixels.
    client = s.windows.client_of(win)
    rects = bounding_shape(s.display, client)
    want = spans(read_mask2(os.path.join(s.assets, "card@2x.mask2")))
    got = spans(rects)
    check(got == want, f"the card's shape is not its twice-size outline: {len(got ^ want)} runs differ, "
                       f"e.g. {sorted(got ^ want)[:4]}")
    odd = [r for r in got if r[1] % 2 or r[2] % 2]
    check(odd, "every edge of the card's shape lies on an even pixel: it is the ordinary shape doubled")
    by_row = {}
    for row, start, end in got:
        by_row.setdefault(row, []).append((start, end))
    steps = set()
    for row, runs in by_row.items():
        below = by_row.get(row + 1)
        if below and len(below) == len(runs):
            for (a, b), (c, d) in zip(sorted(runs), sorted(below)):
                steps |= {abs(a - c), abs(b - d)}
    steps = sorted(steps - {0})
    log(f"the shape has {len(rects)} rectangles; its edges step by {steps} pixels from row to row")
    check(1 in steps, "the card's slanted edges never move by a single pixel from one row to the next")


SCREENS = {
    "800x600": (small_screen, dict(screen=(800, 600), scale=1)),
    "1920x1080": (large_screen, dict(screen=(1920, 1080), scale=1)),
    "2560x1440": (large_screen, dict(screen=(2560, 1440), scale=1)),
    "scale2": (high_density, dict(screen=(2560, 1600), scale=2)),
}

if __name__ == "__main__":
    run(cases=SCREENS, prefix="screen-")

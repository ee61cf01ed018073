"""The program under a Wayland compositor: the splash is seen on screen first, then the board
comes to the front at the handover, a checker drags, the about card opens, moves and closes,
and Выход ends the program.

Every compositor's screen is read as it shows it (see tests/lib/desktops.py for how), so the
splash and the board are checked by their pixels in every mode. Under XWayland the windows are also found
through X and the stacking order must agree with the screen. On Wayland itself the program's
windows are found by what changes on the screen. Input is sent where the compositor's seat can
be driven: XWayland under kwin, mutter in both modes (on Wayland itself through its
remote-desktop session), and weston nested in Xvfb in both modes; elsewhere the run ends after
the handover. The one line the program says on Wayland is checked everywhere.
"""

import time

from desktops import run
from models import (ABOUT_SIZE, BUTTONS, SPLASH_S, SCREEN_H, SCREEN_W, About, Board, check_exits_cleanly,
                    check_see_through, menu_rows)
from pixels import bbox, near
from runner import CheckFailed, check, log, poll

# The handover may take this long after the splash's time is up before it counts as failed.
HANDOVER_GRACE_S = 3
MENU_AT = (300, 300)
CHECKER = "Image2"
CHECKER_DEST = (250, 600)
# Where the pointer waits while the screen is read, away from every window of the program.
PARK = (SCREEN_W - 20, SCREEN_H - 20)
# The compositor draws the pointer into its screenshots: where it rests when parked.
PARKED_POINTER = (PARK[0] - 4, PARK[1] - 4, 32, 32)
CARD_MOVE = (200, 150)
SHELL_PANEL_H = 40


def wait_splash(d, board):
    """Waits for the splash on screen, and returns its window (under XWayland) and when it was
    seen."""
    shot = board.wait_splash(d)
    at = d.elapsed()
    d.save(shot, "splash")
    wid = d.window_with_role("Form2") if d.xwayland else None
    log(f"splash on screen {at:.2f} s after start: its picture and the aqua name")
    return wid, at


def board_in_front(d, board, splash_wid):
    """Whether the board lies in front: by the window manager's stacking list under XWayland,
    and by the screen where it can be read. Returns what showed it, or None."""
    how = None
    if d.xwayland:
        board_wid = d.window_with_role("Form1")
        if board_wid is None or splash_wid is None:
            return None
        if not d.mapped(splash_wid):
            how = "the splash hidden"
        else:
            order = d.stacking()
            if board_wid in order and splash_wid in order and \
                    order.index(board_wid) > order.index(splash_wid):
                how = "the board raised"
            else:
                return None
    shot = d.screenshot()
    if not board.shows(shot):
        return None
    return (how or "the screen") + ", the board on screen"


def check_handover(d, board, splash_wid, splash_at):
    # The splash's time runs from when it is built, a moment after the start.
    deadline = max(splash_at, 1.0) + SPLASH_S + HANDOVER_GRACE_S
    while True:
        # Reading the screen takes a while; the board was in front no later than the reading
        # began.
        began = d.elapsed()
        how = board_in_front(d, board, splash_wid)
        if how:
            break
        check(began < deadline,
              f"the board is not in front {d.elapsed():.1f} s after start (the splash showed at "
              f"{splash_at:.1f} s); stacking bottom to top {[hex(w) for w in d.stacking()]}"
              if d.xwayland else f"the board is not on screen {d.elapsed():.1f} s after start")
        time.sleep(0.05)
    seen = began
    check(d.elapsed() >= SPLASH_S,
          f"the board came to the front {seen:.2f} s after start, before the splash's time")
    log(f"board in front {seen:.2f} s after start (at the latest): {how}")
    # Before the first move the pointer may still rest at the origin. A compositor may
    # animate a window coming up (mutter on Wayland scales it in) and a busy one takes its time
    # to make it full screen, so the board is given a while to settle before every pixel must be
    # right; each read of a compositor's screen takes a good part of a second on a busy machine.
    pointer = [(0, 0, 32, 32), PARKED_POINTER]
    shot = d.screenshot()
    settle = time.monotonic() + 5
    while len(board.mismatches(shot, skip=pointer)) > 3 and time.monotonic() < settle:
        time.sleep(0.1)
        shot = d.screenshot()
    d.save(shot, "board")
    board.check_matches(shot, "the board after the handover", skip=pointer)


def board_picture(d):
    return d.screenshot()


def check_drag(d, board):
    x0, y0 = board.pos[CHECKER]
    gx, gy = x0 + 30, y0 + 30
    dx, dy = CHECKER_DEST[0] - x0, CHECKER_DEST[1] - y0
    d.drag(gx, gy, gx + dx, gy + dy)
    board.pos[CHECKER] = CHECKER_DEST
    pointer = (gx + dx - 8, gy + dy - 8, 48, 48)

    def moved():
        shot = board_picture(d)
        return shot if len(board.mismatches(shot, skip=[pointer])) <= 3 else None

    try:
        shot = poll(moved, 2, interval=0.1, what="the dragged checker at its new place")
    except Exception:
        d.save(board_picture(d), "drag-failed")
        raise
    d.save(shot, "checker-dragged")
    log(f"dragged a checker from {(x0, y0)} to {CHECKER_DEST}")


def open_menu(d, known):
    # The nested compositor now and then loses a click that comes right after a window closed;
    # a second right click shows whether the menu opens at all.
    d.click(*MENU_AT, button=3)
    try:
        win = poll(lambda: d.new_windows(known), 3, interval=0.05, what="the board's menu")[0]
    except CheckFailed:
        log("no menu 3 s after the right click: clicking again")
        d.click(*MENU_AT, button=3)
        win = poll(lambda: d.new_windows(known), 5, interval=0.05, what="the board's menu")[0]
    time.sleep(0.2)
    shot = d.window_image(win[0], save="menu")
    rows, _ = menu_rows(shot, (win[0], 0, 0, win[3], win[4]))
    check(len(rows) == 3, f"the menu shows {len(rows)} rows of text, not three")
    return win, rows


def card_settled(d, about, at, save):
    """The screen once the card is drawn at at, read until then for up to two seconds (a
    compositor draws what the X server has in its own time), and how much of the card differs
    on the last read."""
    seen = {}

    def drawn():
        shot = d.screenshot()
        seen["shot"], seen["off"] = shot, about.card_mismatch(shot, at)
        return seen["off"] < 0.02

    try:
        poll(drawn, 2, interval=0.1, what="the card to settle")
    except CheckFailed:
        pass
    d.save(seen["shot"], save)
    return seen["shot"], seen["off"]


def check_card(d, assets):
    about = About(d)
    known = {w[0] for w in d.viewable_windows()}
    win, rows = open_menu(d, known)
    d.click(win[1] + 30, win[2] + rows[1])

    def card():
        wid = d.window_with_role("Form3")
        return wid if wid and d.mapped(wid) and tuple(d.geometry(wid)[2:]) == ABOUT_SIZE else None

    wid = poll(card, 3, interval=0.05, what="the about card")
    time.sleep(0.3)
    left, top = d.geometry(wid)[:2]
    off = about.card_mismatch(d.window_image(wid, save="card"), (0, 0))
    check(off < 0.02, f"the about card is not drawn in its window ({off:.0%} differs)")
    # A compositor may show a window coming up with an animation of its own (mutter zooms it in).
    shot, off = card_settled(d, about, (left, top), "card-on-screen")
    check(off < 0.02, f"the about card is not in front at {left},{top} ({off:.0%} differs)")
    log(f"the about card opened at {left},{top}")

    # A window manager that ignores the program's own moves is found out during the first
    # drag, which the window then follows only from there on; the second follows exactly.
    for (mx, my), exact in [(CARD_MOVE, False), ((-100, -60), True)]:
        gx, gy = left + 30, top + 100
        d.drag(gx, gy, gx + mx, gy + my, steps=16)

        def followed(g, left=left, top=top, mx=mx, my=my, exact=exact):
            dx, dy = g[0] - left, g[1] - top
            if exact:
                return abs(dx - mx) <= 4 and abs(dy - my) <= 4
            return 0.5 * mx <= dx <= mx + 4 and 0.5 * my <= dy <= my + 4

        moved = poll(lambda: (lambda g: g if followed(g) else None)(d.geometry(wid)), 2,
                     interval=0.1, what=f"the card to move from {left},{top} by {mx},{my} "
                                        f"(it is at {d.geometry(wid)[:2]})")
        left, top = moved[:2]
        log(f"the card moved to {left},{top}")
    # The X server has the window where the pointer left it; a busy compositor may draw that a
    # few frames later.
    shot, off = card_settled(d, about, (left, top), "card-moved")
    check(off < 0.02, f"the moved card is not drawn at {left},{top} ({off:.0%} differs)")

    bx, by, bw, bh = BUTTONS["HemisphereButton2"]
    d.click(left + bx + bw // 2, top + by + bh // 2)
    poll(lambda: not d.mapped(wid), 3, interval=0.05, what="the round button to close the card")
    log("the card closed")


# Finding windows on the screen, on Wayland itself

def changed_box(before, after):
    """The bounding box of what differs between two screens, below the clock panels and the
    shell's panel, which shows while the board is not the active window."""
    row = SCREEN_W * 3
    found = []
    for y in range(SHELL_PANEL_H, SCREEN_H):
        a = before.data[y * row:(y + 1) * row]
        b = after.data[y * row:(y + 1) * row]
        if a == b:
            continue
        xs = [x for x in range(SCREEN_W) if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3]]
        if xs:
            found += [(min(xs), y), (max(xs), y)]
    return bbox(found)


def parked_screenshot(d, save=None):
    d.move(*PARK)
    time.sleep(0.2)
    return d.screenshot(save=save)


def appeared(d, before, what):
    """The box of a window that has come up over the screen before, once it stops changing."""
    def stable():
        first = changed_box(before, parked_screenshot(d))
        if not first:
            return None
        time.sleep(0.2)
        second = changed_box(before, parked_screenshot(d))
        return second if second == first else None

    return poll(stable, 4, interval=0.1, what=what)


def find_card(d, about, shot, guess, radius=10):
    """Where the card lies near guess: the position where a sample of its picture fits best,
    confirmed by the whole picture."""
    card = about.card
    sample = [(x, y) for y in range(0, ABOUT_SIZE[1], 9) for x in range(0, ABOUT_SIZE[0], 9)
              if card.pixel(x, y) != (255, 255, 255) and not about.in_child(x, y)]

    def misfit(left, top):
        return sum(1 for x, y in sample
                   if not (0 <= left + x < SCREEN_W and 0 <= top + y < SCREEN_H)
                   or not near(shot.pixel(left + x, top + y), card.pixel(x, y), 10))

    _, left, top = min((misfit(guess[0] + dx, guess[1] + dy), guess[0] + dx, guess[1] + dy)
                       for dy in range(-radius, radius + 1) for dx in range(-radius, radius + 1))
    off = about.card_mismatch(shot, (left, top))
    check(off < 0.05, f"the about card is not on screen near {guess} ({off:.0%} differs at "
                      f"the best place, {left},{top})")
    return left, top


def open_menu_on_screen(d, before):
    d.click(*MENU_AT, button=3)
    left, top, right, bottom = appeared(d, before, "the board's menu")
    shot = parked_screenshot(d, save="menu")
    rows, _ = menu_rows(shot, (None, left, top, right - left + 1, bottom - top + 1))
    check(len(rows) == 3, f"the menu at {left},{top} shows {len(rows)} rows of text, not three")
    return left, rows


def check_card_on_screen(d, board):
    about = About(d)
    before = parked_screenshot(d)
    left, rows = open_menu_on_screen(d, before)
    d.click(left + 30, rows[1])
    box = appeared(d, before, "the about card")
    shot = parked_screenshot(d, save="card")
    # The card's outline may start a little inside its window.
    at = find_card(d, about, shot, box[:2], radius=12)
    log(f"the about card opened at {at[0]},{at[1]}")
    if not d.xwayland:
        # On Wayland itself the card is drawn inside the board, which covers the screen.
        centre = ((SCREEN_W - ABOUT_SIZE[0]) // 2, (SCREEN_H - ABOUT_SIZE[1]) // 2)
        check(at == centre, f"the about card opened at {at[0]},{at[1]}, not centred at {centre}")

    # Under XWayland the compositor places the card where it likes; it is moved the way that
    # keeps it whole.
    mx = CARD_MOVE[0] if at[0] + ABOUT_SIZE[0] + CARD_MOVE[0] <= SCREEN_W else -CARD_MOVE[0]
    my = CARD_MOVE[1] if at[1] + ABOUT_SIZE[1] + CARD_MOVE[1] <= SCREEN_H else -CARD_MOVE[1]
    gx, gy = at[0] + 30, at[1] + 100
    d.drag(gx, gy, gx + mx, gy + my, steps=10)
    time.sleep(0.3)
    shot = parked_screenshot(d, save="card-moved")
    moved = find_card(d, about, shot, (at[0] + mx, at[1] + my), radius=6)
    log(f"the card moved to {moved[0]},{moved[1]}")
    if not d.xwayland:
        check(moved == (at[0] + mx, at[1] + my),
              f"a drag by {mx},{my} moved the card by {moved[0] - at[0]},{moved[1] - at[1]}")
    check_see_through(about, board, shot, moved, "the moved card")
    check_board_blocked(d, shot, (moved[0], moved[1], ABOUT_SIZE[0], ABOUT_SIZE[1]))

    bx, by, bw, bh = BUTTONS["HemisphereButton2"]
    d.click(moved[0] + bx + bw // 2, moved[1] + by + bh // 2)

    def closed():
        shot = parked_screenshot(d)
        panel = (0, 0, SCREEN_W, SHELL_PANEL_H)
        return shot if len(board.mismatches(shot, skip=[panel, PARKED_POINTER])) <= 3 else None

    poll(closed, 10, interval=0.1, what="the round button to close the card")
    d.save(parked_screenshot(d), "card-closed")
    log("the card closed")
    return before


def check_board_blocked(d, shot, card):
    """A right click on the board beside the modal card opens no menu: nothing changes on the
    screen outside the card, whose credits run on."""
    d.click(*MENU_AT, button=3)
    time.sleep(0.6)
    box = changed_box(shot, parked_screenshot(d, save="card-board-blocked"))
    left, top, w, h = card
    check(box is None or (left <= box[0] and top <= box[1] and box[2] < left + w and box[3] < top + h),
          f"a right click on the board under the modal card changed the screen at {box}")
    log("the board took no right click while the card was open")


def check_exit_on_screen(d, before):
    left, rows = open_menu_on_screen(d, before)
    d.click(left + 30, rows[2])
    check_exits_cleanly(d)


def check_exit(d):
    known = {w[0] for w in d.viewable_windows()}
    win, rows = open_menu(d, known)
    d.click(win[1] + 30, win[2] + rows[2])
    check_exits_cleanly(d)


def check_note(d):
    said = [line for line in d.program_stderr().splitlines() if line.startswith("tabula:")]
    about_wayland = [line for line in said if "Wayland" in line]
    if d.xwayland:
        check(not about_wayland, f"through XWayland the program speaks of Wayland: {said}")
    else:
        check(len(about_wayland) == 1 and len(said) == 1,
              f"on Wayland the program should say one line of what it cannot do, said {said}")
        log(f"the program said: {said[0]}")


def scenario(d, binary, assets):
    board = Board(d)
    d.start_program(binary)
    splash_wid, splash_at = wait_splash(d, board)
    check_handover(d, board, splash_wid, splash_at)
    check_note(d)
    if not d.can_drive():
        log(f"{d.compositor}: nothing here can send input to its seat; no drag, card or exit "
            f"driven")
        return
    check_drag(d, board)
    if d.xwayland:
        check_card(d, assets)
        check_exit(d)
    else:
        before = check_card_on_screen(d, board)
        check_exit_on_screen(d, before)


if __name__ == "__main__":
    run(scenario)

"""The program played by touch under headless mutter, through its XWayland or on Wayland itself:
fingers drag checkers and dice (among flicks, fast mouse clicks and a second finger), a tap on
«Старт» rolls the dice and leaves no hover frame, a finger held on the board opens its menu
where a right click does, a tap on «Об Игре» opens the card, a finger drags the card and a tap
on a round button closes it, and a tap on «Выход» ends the program.

Fingers are put on the screen through mutter's remote-desktop session (see tests/lib/desktops.py), and
the screen is read from its screencast. TABULA_TOUCH_DRAGS sets how many finger drags are made
(twelve unless told); every one must arrive.
"""

import os
import time

from desktops import run
from desktop_play import (MENU_AT, PARK, changed_box, check_handover, find_card,
                          parked_screenshot, wait_splash)
from models import (ABOUT_SIZE, BUTTON, BUTTONS, ROLL_AT, SCREEN_H, SCREEN_W, About, Board,
                    check_exits_cleanly, menu_rows)
from pixels import bbox, near, same_shape, sprite_mismatch
from runner import CheckFailed, check, log, poll

DRAGS = int(os.environ.get("TABULA_TOUCH_DRAGS", "12"))
# Longer than any desktop's hold time, which the program takes from the toolkit (0.8 s here).
HOLD_S = 1.3
CHECKER = "Image2"
# The places the checker and the die go back and forth between, on the open board.
CHECKER_PLACES = [(210, 560), (330, 610)]
DIE_PLACES = [(180, 340), (376, 360)]
# A point of the board picture away from every piece, for mouse clicks and the second finger.
BOARD_SPOT = (700, 560)
# The card is dragged in the steps a player's finger might make.
CARD_STEPS = [(-40, -30)] * 5
FLICK_STEPS = 3


def near_places(board, name, places, margin=12):
    """The rectangle around a piece's places, the only part of the screen a drag of it
    changes: comparing the whole screen each time would cost more than the drag."""
    w, h = board.rect(name)[2:]
    left = min(x for x, _ in places) - margin
    top = min(y for _, y in places) - margin
    right = max(x for x, _ in places) + w + margin
    bottom = max(y for _, y in places) + h + margin
    return left, top, right - left, bottom - top


def fits_model(board, shot, within, step=2):
    """Whether the screen shows the board as the model has it, inside the rectangle."""
    model = board.expected()
    ignored = board.unmodelled()
    x0, y0, w, h = within
    bad = 0
    for y in range(max(y0, 0), min(y0 + h, SCREEN_H), step):
        spans = [(rx, rx + rw) for rx, ry, rw, rh in ignored if ry <= y < ry + rh]
        for x in range(max(x0, 0), min(x0 + w, SCREEN_W), step):
            if not any(a <= x < b for a, b in spans) and \
                    not near(shot.pixel(x, y), model.pixel(x, y), 16):
                bad += 1
    return bad <= 3


def arrived(d, board, what, within, timeout=5.0):
    """Waits for the screen to show the board as the model now has it."""
    def matches():
        shot = d.screenshot()
        return shot if fits_model(board, shot, within) else None

    try:
        return poll(matches, timeout, interval=0.1, what=what)
    except CheckFailed:
        d.save(d.screenshot(), "drag-failed")
        raise


def die_grip(board, name, zero):
    left, top, right, bottom = bbox(list(zero))
    x, y = board.dice[name]
    return x + (left + right) // 2, y + (top + bottom) // 2


def die_at(d, board, name, zero, timeout=5.0):
    # Each read of the compositor's screen takes a good part of a second on a busy machine.
    def shown():
        return same_shape(board.die_shape(d.screenshot(), name), zero)

    poll(shown, timeout, interval=0.1,
         what=f"the die {name} showing its caption at {board.dice[name]}")


def finger_drag_piece(d, board, name, dest, zero, style):
    """Drags a piece by a finger so that its top-left ends at dest. style: "drag" (a hand's
    pace, checked halfway), "flick" (as fast as the events go), "click" (a fast mouse click on
    the board first) or "second" (a second finger taps the board during the drag)."""
    die = name in board.dice
    x0, y0 = board.dice[name] if die else board.pos[name]
    gx, gy = die_grip(board, name, zero) if die else (x0 + 30, y0 + 30)
    dx, dy = dest[0] - x0, dest[1] - y0
    if style == "click":
        d.click(*BOARD_SPOT)
    if style == "flick":
        d.finger_drag(gx, gy, gx + dx, gy + dy, steps=FLICK_STEPS, pause=0, rest=0)
    else:
        d.touch("down", gx, gy)
        time.sleep(0.03)
        for i in range(1, 5):
            d.touch("motion", gx + dx * i / 8, gy + dy * i / 8)
            time.sleep(0.03)
        if style == "drag":
            mid = (x0 + dx // 2, y0 + dy // 2)
            if die:
                board.dice[name] = mid

            # The finger's moves reach the program through the compositor, in its own time.
            def under_finger():
                shot = d.screenshot()
                if die:
                    return same_shape(board.die_shape(shot, name), zero)
                return sprite_mismatch(shot, board.sprites[name], *mid, covered=board.above(name)) < 0.02

            try:
                held = poll(under_finger, 3, interval=0.1, what="the piece under the finger")
            except CheckFailed:
                held = False
            check(held, f"halfway through a finger drag the {name} is not at {mid} under the "
                        f"finger")
        if style == "second":
            d.tap(*BOARD_SPOT, slot=1)
        for i in range(5, 9):
            d.touch("motion", gx + dx * i / 8, gy + dy * i / 8)
            time.sleep(0.03)
        time.sleep(0.1)
        d.touch("up")
    if style == "flick":
        return settle_flick(d, board, name, (x0, y0), (dx, dy), zero)
    if die:
        board.dice[name] = dest
        die_at(d, board, name, zero)
        check(fits_model(board, d.screenshot(), near_places(board, name, [(x0, y0), dest])),
              f"after a finger {style} of the die {name} the board is not drawn where it was")
    else:
        board.pos[name] = dest
        arrived(d, board, f"the checker {name} at {dest} after a finger {style}",
                near_places(board, name, [(x0, y0), dest]))
    return True


def settle_flick(d, board, name, start, move, zero):
    """Where a flicked piece came to rest: at one of the places the finger passed, as the
    finger may have left the screen before the program read its last moves. Returns whether it
    followed the finger to the end."""
    time.sleep(0.5)
    shot = d.screenshot()
    places = [(start[0] + move[0] * k // FLICK_STEPS, start[1] + move[1] * k // FLICK_STEPS)
              for k in range(FLICK_STEPS, -1, -1)]
    die = name in board.dice
    for place in places:
        if die:
            board.dice[name] = place
            fits = same_shape(board.die_shape(shot, name), zero)
        else:
            board.pos[name] = place
            fits = fits_model(board, shot, near_places(board, name, places))
        if fits:
            if place != places[0]:
                log(f"a flick of {name} ended before the finger's last moves, at {place}")
            return place == places[0]
    d.save(shot, "flick-lost")
    raise CheckFailed(f"after a flick {name} lies at none of the places the finger passed, "
                      f"{places}")


def check_drags(d, board, zero):
    """Finger drags of a checker and a die, every one of which must arrive, among flicks and
    fast mouse clicks; a flick may end early, as the finger left before its moves were read."""
    styles = ["drag", "drag", "flick", "click", "second", "flick", "click"]
    drags = flicks = whole = 0
    while drags < DRAGS:
        i = drags + flicks
        style = styles[i] if i < len(styles) else ["drag", "flick", "click", "drag"][i % 4]
        name, places = ("Label1", DIE_PLACES) if i % 3 == 1 else (CHECKER, CHECKER_PLACES)
        now = board.dice[name] if name in board.dice else board.pos[name]
        dest = places[0] if now != places[0] else places[1]
        went = finger_drag_piece(d, board, name, dest, zero, style)
        if style == "flick":
            flicks += 1
            whole += went
        else:
            drags += 1
    log(f"{drags} of {drags} finger drags arrived, among {flicks} flicks ({whole} of them "
        f"followed to the end) and fast mouse clicks")
    d.save(d.screenshot(), "dragged")


def check_held_on_piece(d, board):
    """A finger held on a checker opens no menu and moves nothing."""
    before = parked_screenshot(d)
    x, y = board.pos[CHECKER]
    d.touch("down", x + 30, y + 30)
    time.sleep(HOLD_S)
    d.touch("up")
    time.sleep(0.4)
    box = changed_box(before, parked_screenshot(d))
    check(box is None, f"a finger held on a checker changed the screen within {box}")
    log("a finger held on a checker opened nothing")


def check_tap_rolls(d, board, zero):
    button = parked_screenshot(d).crop(*BUTTON)
    d.tap(*ROLL_AT)
    tapped = time.monotonic()
    faces = []
    while time.monotonic() < tapped + 1.2:
        faces.append(board.die_shape(d.screenshot(), "Label2"))
        time.sleep(0.05)
    kinds = []
    for f in faces:
        if not any(same_shape(f, k) for k in kinds):
            kinds.append(f)
    check(len(kinds) >= 2, f"a tap on Старт did not roll the dice ({len(kinds)} faces seen)")
    time.sleep(max(0.0, tapped + 2.0 - time.monotonic()))
    # The pointer the compositor keeps for the finger stays over the button; the screen is read
    # with it there.
    shot = d.screenshot(save="rolled")
    check(not same_shape(board.die_shape(shot, "Label2"), zero), "after the roll a die shows 0")
    after = shot.crop(*BUTTON)
    differ = sum(1 for a, b in zip(after.data, button.data) if abs(a - b) > 24)
    check(differ == 0, f"after the finger lifted from Старт the button is drawn otherwise than "
                       f"before ({differ} values differ): a hover frame is left")
    log(f"a tap on Старт rolled the dice ({len(kinds)} faces in 1.2 s); no frame left")


def settled_box(d, before, what):
    """The box of what has come up over the screen before, once it stops changing; the pointer
    stays where it is, as the screencast does not show it."""
    def stable():
        first = changed_box(before, d.screenshot())
        if not first:
            return None
        time.sleep(0.2)
        second = changed_box(before, d.screenshot())
        return second if second == first else None

    return poll(stable, 4, interval=0.1, what=what)


def menu_box(d, before, what):
    """The menu's own box and its text rows: its light face, within what changed on the
    screen, which may take in a shadow the compositor draws around it."""
    left, top, right, bottom = settled_box(d, before, what)
    shot = d.screenshot()
    face = bbox(shot.points(left, top, right - left + 1, bottom - top + 1,
                            lambda c: min(c) > 200))
    check(face, f"no light menu face within {left},{top}-{right},{bottom}")
    box = face[0], face[1], face[2] - face[0] + 1, face[3] - face[1] + 1
    rows, _ = menu_rows(shot, (None, *box))
    check(len(rows) == 3, f"the menu at {box} shows {len(rows)} rows of text, not three")
    return box, rows


def check_hold_opens_menu(d, before, right_click_box):
    """Holds a finger on the board until its menu opens, and checks that the lift leaves it
    open; returns the menu's box and its text rows."""
    d.touch("down", *MENU_AT)
    opened = None
    began = time.monotonic()
    while time.monotonic() < began + HOLD_S + 1:
        time.sleep(0.1)
        opened = changed_box(before, d.screenshot())
        if opened:
            break
    check(opened, f"no menu after a finger held {HOLD_S + 1:.1f} s on the board picture")
    log(f"the finger's menu came {time.monotonic() - began:.2f} s after it touched (at most)")
    d.touch("up")
    time.sleep(0.5)
    box, rows = menu_box(d, before, "the menu opened by the held finger, after the lift")
    d.save(d.screenshot(), "menu-held")
    check(box == right_click_box, f"the menu opened by a finger lies at {box}, the one opened by "
                                  f"a right click at {right_click_box}")
    return box, rows


def right_click_menu(d, before):
    """Opens the menu by a right click, the pointer left resting where it clicked."""
    d.click(*MENU_AT, button=3)
    box, rows = menu_box(d, before, "the menu after a right click")
    d.save(d.screenshot(), "menu-right-click")
    return box, rows


def check_card(d, before, box, rows, how, drag=True):
    about = About(d)
    d.tap(box[0] + 30, rows[1])
    found = settled_box(d, before, f"the about card after a tap on Об Игре in the menu {how}")
    shot = d.screenshot(save="card")
    at = find_card(d, about, shot, found[:2], radius=12)
    log(f"a tap on Об Игре in the menu {how} opened the card at {at}")
    if drag:
        at = check_card_drag(d, about, at)
    bx, by, bw, bh = BUTTONS["HemisphereButton1"]
    d.tap(at[0] + bx + bw // 2, at[1] + by + bh // 2)
    poll(lambda: changed_box(before, d.screenshot()) is None, 5, interval=0.1,
         what="a tap on a round button to close the card")
    log("a tap on a round button closed the card")


def check_card_drag(d, about, at):
    gx, gy = at[0] + 30, at[1] + 100
    d.touch("down", gx, gy)
    time.sleep(0.1)
    # The compositor places the card where it likes; it is moved the way that keeps it whole.
    tx, ty = sum(x for x, _ in CARD_STEPS), sum(y for _, y in CARD_STEPS)
    fx = 1 if 0 <= at[0] + tx <= SCREEN_W - ABOUT_SIZE[0] else -1
    fy = 1 if 0 <= at[1] + ty <= SCREEN_H - ABOUT_SIZE[1] else -1
    mx = my = 0
    for sx, sy in CARD_STEPS:
        mx, my = mx + fx * sx, my + fy * sy
        d.touch("motion", gx + mx, gy + my)
        time.sleep(0.1)
    time.sleep(0.3)
    d.touch("up")
    time.sleep(0.3)
    shot = d.screenshot(save="card-moved")
    moved = find_card(d, about, shot, (at[0] + mx, at[1] + my), radius=40)
    check(moved == (at[0] + mx, at[1] + my),
          f"a finger moved the card by {moved[0] - at[0]},{moved[1] - at[1]}, not {mx},{my}")
    log(f"a finger dragged the card by {mx},{my} to {moved}")
    return moved


def scenario(d, binary, assets):
    check(d.can_touch(), f"{d.compositor} offers no touch input here")
    board = Board(d)
    d.start_program(binary)
    splash_wid, splash_at = wait_splash(d, board)
    check_handover(d, board, splash_wid, splash_at)
    d.move(*PARK)
    shot = d.screenshot()
    zero = board.die_shape(shot, "Label1")
    check(len(zero) > 200, "the die shows no caption before the drags")
    check_drags(d, board, zero)
    check_held_on_piece(d, board)
    check_tap_rolls(d, board, zero)
    before = parked_screenshot(d)
    # A tap chooses from a menu a right click opened, the pointer resting on its corner.
    right_box, rows = right_click_menu(d, before)
    check_card(d, before, right_box, rows, "of a right click", drag=False)
    box, rows = check_hold_opens_menu(d, before, right_box)
    check_card(d, before, box, rows, "of a held finger")
    box, rows = check_hold_opens_menu(d, before, right_box)
    d.tap(box[0] + 30, rows[2])
    check_exits_cleanly(d)


if __name__ == "__main__":
    run(scenario)

"""One run of the program: the board's context menu, the about window (its shape, credits,
moving, buttons, the board blocked beneath it), the clock running on, and leaving."""

import os
import time

from models import (ABOUT_SIZE, BUTTONS, FRAMES, MINUTES_PANEL, ROLL_AT, SECONDS_PANEL, WHITE,
                    About, Board, check_exits_cleanly, check_see_through, clock_value, menu_rows,
                    middle)
from pixels import bbox, same_shape
from runner import check, log, poll
from xserver import run

MENU_AT = (300, 300)


def bounce(frame, direction):
    """The frame after this one, running forward to the last and back to the first."""
    if frame + direction not in range(FRAMES):
        direction = -direction
    return frame + direction, direction


def open_menu(s, known, at=MENU_AT):
    s.click(*at, button=3)
    win = s.wait_new_window(known, what=f"the menu after a right click at {at}")
    shot = s.screenshot(save="menu")
    rows, separators = menu_rows(shot, win)
    return win, rows, separators


def choose(s, win, row, known):
    s.click(win[1] + 30, row)
    poll(lambda: win[0] not in s.window_ids(), 3, what="the menu to close")


def check_menu_only_on_board(s, board, shot):
    x, y = board.pos["Image2"]
    sprite = board.sprites["Image2"]
    check(sprite.pixel(1, 1) == sprite.pixel(0, sprite.height - 1),
          "the checker's corner used below is not see-through")
    zero = board.die_shape(shot, "Label2")
    left, top, right, bottom = bbox(list(zero))
    dx, dy = board.dice["Label2"]
    die = (dx + (left + right) // 2, dy + (top + bottom) // 2)
    places = [
        ("a checker", (x + 30, y + 30)),
        ("a checker's see-through corner", (x + 1, y + 1)),
        ("a die", die),
        ("the roll button", ROLL_AT),
        ("the minutes panel", middle(MINUTES_PANEL)),
        ("the seconds panel", middle(SECONDS_PANEL)),
        ("the black right of the board", (1150, 400)),
        ("the black below the board", (500, 900)),
    ]
    known = s.window_ids()
    for what, point in places:
        s.click(*point, button=3)
        s.expect_no_new_window(known, f"a right click on {what} at {point}", wait=0.5)


def check_about_shown(s, about, board, what):
    shot = s.screenshot(save="about")
    geometry = [w for w in s.viewable_windows() if tuple(w[3:]) == ABOUT_SIZE]
    check(geometry, f"{what}: no window of {ABOUT_SIZE} is shown: {s.viewable_windows()}")
    check(tuple(geometry[0][1:3]) == about.at,
          f"{what}: the about window is at {tuple(geometry[0][1:3])}, not {about.at}")
    off = about.card_mismatch(shot)
    check(off < 0.02, f"{what}: the card is not drawn at {about.at} ({off:.0%} differs)")
    check_see_through(about, board, shot, about.at, what)
    return shot


def watch_animation(s, about, seconds):
    """The credits frames seen over the given time, as (time, frame) at each change."""
    changes = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        # Read straight from the server, so that a busy machine's slow screenshots do not blur
        # when each frame came.
        s.check_program_alive()
        shot = s.screen().grab()
        k = about.frame(shot)
        check(k is not None, "the credits panel shows none of the five frames")
        if k == FRAMES - 1:
            about.last_frame_shot = shot
        if not changes or changes[-1][1] != k:
            changes.append((time.monotonic(), k))
        time.sleep(0.05)
    return changes


def check_animation(s, about):
    changes = watch_animation(s, about, 5.5)
    frames = [k for _, k in changes]
    # A repaint of the panel shows the first frame until the next tick, so the first change
    # may jump; every later one steps to the neighbouring frame, turning only at the ends.
    steps = frames[1:] if frames[0] == 0 else frames
    check(len(changes) >= 5,
          f"the credits changed only {len(changes) - 1} times in 5.5 s: {frames}")
    for a, b, c in zip(steps, steps[1:], steps[2:]):
        check(abs(b - a) == 1 and abs(c - b) == 1 and (c - b == b - a or b in (0, FRAMES - 1)),
              f"the credits do not run 0, 1, 2, 3, 4, 3, 2, 1, 0: {frames}")
    gaps = [t2 - t1 for (t1, _), (t2, _) in zip(changes[1:], changes[2:])]
    check(all(0.6 <= g <= 1.4 for g in gaps),
          f"the credits do not change once a second: gaps {[round(g, 2) for g in gaps]}")
    log(f"credits frames {frames}")
    t, k = changes[-1]
    return t, k, k - frames[-2] if len(frames) > 1 else 1


def save_picture(s, about):
    """Keeps the card, with the board around it, beside the run's screenshots, for the README's
    picture (docs/about.png) to be taken from: at the last credits frame if the animation showed
    it, as that frame carries the program's own words. The checkout itself is left as it is."""
    shot = about.last_frame_shot or s.screenshot()
    left, top = about.at
    margin = 48
    picture = shot.crop(left - margin, top - margin, ABOUT_SIZE[0] + 2 * margin,
                        ABOUT_SIZE[1] + 2 * margin)
    picture.save(os.path.join(s.outdir, "about.png"))


def check_click_through(s, about):
    left, top = about.at
    board_window = s.window_under(200, 200)
    about_window = s.window_under(left + 30, top + 100)
    check(about_window != board_window, "the card does not lie above the board")
    for wx, wy in [(61, 8), (150, 8), (3, 248)]:
        check(about.card.pixel(wx, wy) == WHITE, f"window point {wx},{wy} lies on the card")
        under = s.window_under(left + wx, top + wy)
        check(under == board_window,
              f"at window point {wx},{wy}, outside the card, the pointer belongs to {under}, "
              f"not to the board {board_window} below")
        s.click(left + wx, top + wy)
        time.sleep(0.3)
        shot = s.screenshot()
        check(about.card_mismatch(shot) < 0.02,
              f"a click through the window at {wx},{wy} hid the about window or changed it")


def check_window_drag(s, about, board):
    left, top = about.at
    grip = (30, 100)
    check(about.card.pixel(*grip) != WHITE and not about.in_child(*grip), "grip is not on the card")
    gx, gy = left + grip[0], top + grip[1]
    dx, dy = 300, 200
    halfway = (left + dx // 2, top + dy // 2)
    s.press(gx, gy)
    s.glide(gx, gy, gx + dx // 2, gy + dy // 2, steps=8)
    try:
        poll(lambda: about.card_mismatch(s.screenshot(), halfway) < 0.05, 1,
             what=f"the card to follow the cursor to {halfway} halfway through the drag")
    finally:
        s.save(s.screenshot(), "about-moving")
        s.glide(gx + dx // 2, gy + dy // 2, gx + dx, gy + dy, steps=8)
        s.release()
    about.at = (left + dx, top + dy)
    # After the release the window must stay put however the mouse goes on.
    s.glide(gx + dx, gy + dy, 200, 150, steps=6)
    shot = check_about_shown(s, about, board, "after dragging the card")
    board.check_matches(shot, "the board where the about window was", skip=[about.rect()])


def check_board_blocked(s, about, board):
    before = s.screenshot()
    clock_before = clock_value(board.read_clock(before)[1])
    dice = (board.die_shape(before, "Label1"), board.die_shape(before, "Label2"))
    x, y = board.pos["Image16"]
    s.drag(x + 32, y + 28, x + 182, y + 128)
    zero = dice[0]
    left, top, right, bottom = bbox(list(zero))
    lx, ly = board.dice["Label1"]
    s.drag(lx + (left + right) // 2, ly + (top + bottom) // 2, lx + 150, ly + 250)
    s.click(*ROLL_AT)
    known = s.window_ids()
    s.click(*MENU_AT, button=3)
    s.expect_no_new_window(known, "a right click on the board under the modal about window")
    for _ in range(5):
        shot = s.screenshot()
        check(same_shape(board.die_shape(shot, "Label1"), dice[0])
              and same_shape(board.die_shape(shot, "Label2"), dice[1]),
              "the dice changed: the board took input while the about window was open")
        time.sleep(0.15)
    board.check_matches(shot, "the board took input while the about window was open",
                        skip=[about.rect()])
    check(about.card_mismatch(shot) < 0.02, "the about window changed")
    time.sleep(1.1)
    clock_after = clock_value(board.read_clock(s.screenshot())[1])
    check(clock_before is not None and clock_after is not None and clock_after != clock_before,
          f"the clock stopped while the about window was open: {clock_before} then {clock_after}")


def button_look(s, about, name):
    bx, by, bw, bh = BUTTONS[name]
    return s.screenshot().region_bytes(about.at[0] + bx, about.at[1] + by, bw, bh)


def check_buttons_keep_open(s, about, board):
    bx, by, bw, bh = BUTTONS["HemisphereButton1"]
    cx, cy = about.at[0] + bx + bw // 2, about.at[1] + by + bh // 2
    up = button_look(s, about, "HemisphereButton1")
    s.press(cx, cy)
    down = poll(lambda: button_look(s, about, "HemisphereButton1") != up, 1,
                what="the round button to look pressed while held")
    s.glide(cx, cy, cx - 120, cy - 90, steps=6)
    away = poll(lambda: button_look(s, about, "HemisphereButton1") == up, 1,
                what="the round button to look up again with the cursor away from it")
    s.release()
    time.sleep(0.3)
    check_about_shown(s, about, board, "after pressing a round button and releasing away from it")

    corner = (about.at[0] + bx + 4, about.at[1] + by + 4)
    s.click(*corner)
    time.sleep(0.3)
    check_about_shown(s, about, board, "after a click in a corner of a round button's rectangle")


def close_with(s, about, board, name):
    bx, by, bw, bh = BUTTONS[name]
    s.click(about.at[0] + bx + bw // 2, about.at[1] + by + bh // 2)

    def closed():
        return not [w for w in s.viewable_windows() if tuple(w[3:]) == ABOUT_SIZE]

    poll(closed, 3, what=f"{name} to close the about window")
    board.check_matches(s.screenshot(save="about-closed"),
                        f"the board after {name} closed the window")


def check_animation_went_on(s, about, last):
    """After reopening, the credits go on from where the running animation has got to."""
    t0, k0, direction = last
    changes = watch_animation(s, about, 2.3)
    check(len(changes) >= 2, f"reopened, the credits do not change: {changes}")
    t, k = changes[-1]
    ticks = round(t - t0)
    expected, d = k0, direction
    for _ in range(ticks):
        expected, d = bounce(expected, d)
    check(k == expected, f"reopened, the credits show frame {k} after {ticks} ticks; running on "
                         f"from frame {k0} they would show {expected}")


def check_minute(s, board):
    """Watches the clock across the turn of a minute, the first one unless a slow machine brought
    the scenario here too late for it: the minute turns with the seconds, so every reading is
    the true time since the board came up."""
    minutes, seconds = (clock_value(v) for v in board.read_clock(s.screenshot()))
    check(minutes is not None and seconds is not None,
          f"the clock cannot be read: {board.read_clock(s.screenshot())}")
    if seconds >= 56:
        # Too late for this minute's turn: the next one is watched.
        time.sleep(62 - seconds)
        minutes, seconds = (clock_value(v) for v in board.read_clock(s.screenshot()))
    time.sleep(max(0, 56 - seconds))
    seen = []
    after = (f"{minutes + 1:2d}", " 1")
    deadline = time.monotonic() + 6
    while time.monotonic() < deadline:
        state = board.read_clock(s.screenshot())
        if not seen or seen[-1] != state:
            seen.append(state)
        if state == after:
            break
        time.sleep(0.1)
    wanted = [(f"{minutes:2d}", "58"), (f"{minutes:2d}", "59"), (f"{minutes + 1:2d}", " 0"), after]
    start = seen.index(wanted[0]) if wanted[0] in seen else len(seen)
    check(seen[start:] == wanted and start <= 2,
          f"the clock read {[':'.join(p) for p in seen]} across the minute, "
          f"not ... {', '.join(':'.join(p) for p in wanted)}")


def scenario(s):
    board = Board(s)
    about = About(s)
    s.start_program()
    shot = board.wait_handover(s)
    handed_over = time.monotonic()

    check_menu_only_on_board(s, board, shot)

    known = s.window_ids()
    win, rows, separators = open_menu(s, known)
    check(abs(win[1] - MENU_AT[0]) <= 2 and abs(win[2] - MENU_AT[1]) <= 2,
          f"the menu opened at {win[1:3]}, not at the cursor {MENU_AT}")
    check(len(rows) == 3, f"the menu shows {len(rows)} rows of text, not Новый, Об Игре, Выход")
    check(len(separators) == 1 and rows[1] < separators[0] < rows[2],
          f"the menu's separator lines {separators} do not lie just between Об Игре and Выход "
          f"(text rows {rows})")
    dice = (board.die_shape(shot, "Label1"), board.die_shape(shot, "Label2"))
    choose(s, win, rows[0], known)
    time.sleep(0.3)
    shot = s.screenshot(save="after-new")
    board.check_matches(shot, "choosing Новый")
    check(same_shape(board.die_shape(shot, "Label1"), dice[0])
          and same_shape(board.die_shape(shot, "Label2"), dice[1]),
          "choosing Новый changed the dice")
    check(s.window_ids() == known, "choosing Новый opened or closed a window")

    win, rows, _ = open_menu(s, known)
    choose(s, win, rows[1], known)
    poll(lambda: [w for w in s.viewable_windows() if tuple(w[3:]) == ABOUT_SIZE], 3,
         what="the about window")
    time.sleep(0.2)
    check_about_shown(s, about, board, "the about window, first shown")

    last = check_animation(s, about)
    save_picture(s, about)
    check_click_through(s, about)
    check_window_drag(s, about, board)
    check_board_blocked(s, about, board)
    check_buttons_keep_open(s, about, board)
    close_with(s, about, board, "HemisphereButton2")

    win, rows, _ = open_menu(s, known)
    choose(s, win, rows[1], known)
    poll(lambda: [w for w in s.viewable_windows() if tuple(w[3:]) == ABOUT_SIZE], 3,
         what="the about window, reopened")
    check_about_shown(s, about, board, "the about window, reopened")
    check_animation_went_on(s, about, last)
    s.independently(check_minute, board)
    log(f"minute turned {time.monotonic() - handed_over:.0f} s after the board came up")
    close_with(s, about, board, "HemisphereButton1")

    win, rows, _ = open_menu(s, known)
    choose(s, win, rows[2], known)
    check_exits_cleanly(s)


if __name__ == "__main__":
    run(scenario)

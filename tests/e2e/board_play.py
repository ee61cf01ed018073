"""One run of the program: the splash, the handover to the board, dragging checkers and
dice, rolling the dice and the clock counting."""

import os
import time

from models import (BLUE_START, BUTTON, DIE_SIZE, ROLL_AT, SPLASH_AT, SPLASH_S, STRIP, TEXT_BOX,
                    Board, clock_value, splash_mismatch)
from pixels import bbox, is_aqua, is_black, kinds, locate_sprite, same_shape, sprite_mismatch
from runner import check, log
from xserver import run

# The first column of blue checkers, black until the splash has covered the board.
CHECKER_COLUMN = (BLUE_START[0][0], min(y for x, y in BLUE_START if x == BLUE_START[0][0]), 64, 600)


def check_splash(s, shot, picture):
    check(splash_mismatch(shot, picture) < 0.005,
          f"the title picture is not drawn at {SPLASH_AT[0]},{SPLASH_AT[1]}")
    strip = shot.points(*STRIP, lambda c: not is_black(c))
    check(not strip,
          f"the progress strip is not empty: {len(strip)} lit pixels within {bbox(strip)}")
    sx, sy = SPLASH_AT
    outside = [(x, y) for y in range(0, s.screen_h, 16) for x in range(0, s.screen_w, 16)
               if not (sx <= x < sx + picture.width and sy <= y < sy + picture.height)
               and not is_black(shot.pixel(x, y))]
    check(not outside, f"the splash is not black around its picture, e.g. at {outside[:5]}")
    text = shot.points(*TEXT_BOX, is_aqua)
    check(len(text) >= 30, f"the author's name in aqua is missing: {len(text)} aqua pixels")
    left, top, right, bottom = bbox(text)
    cx, cy = (left + right) / 2, (top + bottom) / 2
    box_cx, box_cy = TEXT_BOX[0] + TEXT_BOX[2] / 2, TEXT_BOX[1] + TEXT_BOX[3] / 2
    check(abs(cx - box_cx) <= 6 and abs(cy - box_cy) <= 8,
          f"the author's name is not centred in its box: ink centre {cx:.0f},{cy:.0f}, "
          f"box centre {box_cx:.0f},{box_cy:.0f}")


def splash_and_handover(s, board):
    picture = s.asset("splash.bmp")
    first = None
    while first is None:
        shot = s.screenshot()
        if splash_mismatch(shot, picture) < 0.005:
            first = s.elapsed()
        else:
            # The board is built and shown first, but nothing of it may reach the screen
            # before the splash covers it: the column of blue checkers stays black.
            lit = shot.points(*CHECKER_COLUMN, lambda c: not is_black(c))
            check(len(lit) < 50, f"the board showed before the splash, {s.elapsed():.2f} s after start")
        check(s.elapsed() < 10, "the splash did not appear within 10 s")
    if s.elapsed() < 1.0:
        time.sleep(1.0 - s.elapsed())
    shot = s.screenshot(save="splash")
    check_splash(s, shot, picture)
    # The README shows the splash as the program really draws it, so only a checked one.
    shot.crop(248, 96, 580, 530).save(os.path.join(s.assets, os.pardir, "docs", "splash.png"))
    log(f"splash shown {first:.2f} s after start")

    offered = task_bar(s)
    check(offered == ["Form2"], f"during the splash the task bar offers {offered}, not the splash alone")

    # The board is already built behind the splash; input on the splash must not reach it.
    known = s.window_ids()
    s.drag(144, 499, 400, 620)
    s.click(300, 300, button=3)
    s.expect_no_new_window(known, "a right click on the splash")

    last_splash = None
    while True:
        began = s.elapsed()
        shot = s.screenshot()
        if board.shows(shot):
            seen = s.elapsed()
            break
        check(splash_mismatch(shot, picture) < 0.005 or began > SPLASH_S - 0.5,
              f"the splash changed {began:.2f} s after start, before the handover")
        last_splash = began
        check(began < first + SPLASH_S + 3, "the board did not come to the front")
        time.sleep(0.02)
    check(seen >= SPLASH_S,
          f"the board came to the front {seen:.2f} s after start, before the splash's "
          f"{SPLASH_S:g} s")
    check(last_splash is None or last_splash <= first + SPLASH_S + 0.5,
          f"the splash was still in front {last_splash or 0:.2f} s after start, though it showed "
          f"at {first:.2f} s and hands over {SPLASH_S:g} s after it is built")
    last_splash = last_splash or seen
    log(f"handover between {last_splash:.2f} s and {seen:.2f} s after start")
    return last_splash, seen


def check_full_board(s, board, shot):
    board.check_matches(shot, "the board after the handover")
    zero1 = board.die_shape(shot, "Label1")
    zero2 = board.die_shape(shot, "Label2")
    check(len(zero1) > 200, f"the first die shows no lime caption ({len(zero1)} pixels)")
    check(same_shape(zero1, zero2), "the two dice do not show the same caption at start")
    left, top, right, bottom = bbox(list(zero1))
    check(left >= 0 and top >= 0 and right < DIE_SIZE[0] and bottom < DIE_SIZE[1],
          f"the die's caption lies outside its {DIE_SIZE[0]} x {DIE_SIZE[1]} label: "
          f"{left},{top}-{right},{bottom}")
    red = shot.points(*BUTTON[:3], 28, lambda c: c[0] > 180 and c[1] < 80 and c[2] < 80)
    check(len(red) >= 10, f"the roll button's red caption is missing ({len(red)} red pixels)")
    minutes, seconds = board.read_clock(shot)
    check(minutes == " 0" and seconds in (" 0", " 1"),
          f"the clock reads '{minutes}:{seconds}' just after the handover, not ' 0: 0'")
    return zero1


def check_drag_checker(s, board, name, grip, dest, what):
    """Drags the named checker by the point grip so that its top-left ends at dest,
    checking halfway that the gripped point stays under the cursor."""
    x0, y0 = board.pos[name]
    dx, dy = dest[0] - x0, dest[1] - y0
    gx, gy = grip
    s.press(gx, gy)
    s.glide(gx, gy, gx + dx // 2, gy + dy // 2, steps=6)
    shot = s.screenshot()
    mid = (x0 + dx // 2, y0 + dy // 2)
    off = sprite_mismatch(shot, board.sprites[name], *mid, covered=board.above(name))
    s.glide(gx + dx // 2, gy + dy // 2, gx + dx, gy + dy, steps=6)
    s.release()
    if off >= 0.02:
        best, bx, by = locate_sprite(shot, board.sprites[name], *mid, radius=24)
        check(False, f"{what}: halfway through the drag the checker is not at {mid} under the "
                     f"cursor ({off:.0%} of it differs); it fits best at {bx},{by}")
    board.pos[name] = dest
    board.check_matches(s.screenshot(save=name.lower() + "-dragged"), what)


def check_under_die(s, board):
    """Drags the last orange checker, the topmost of all checkers, onto the second die's digit:
    the die, created after every checker, must stay above it."""
    before = board.die_shape(s.screenshot(), "Label2")
    dest = (605, 420)
    check_drag_checker(s, board, "Image31", (949, 560), dest,
                       "dragging an orange checker onto a die")
    shot = s.screenshot()
    sprite = board.sprites["Image31"]
    dx, dy = board.dice["Label2"]
    overlap = [p for p in before if 0 <= p[0] + dx - dest[0] < sprite.width
               and 0 <= p[1] + dy - dest[1] < sprite.height]
    check(len(overlap) >= 50, "the test checker does not overlap the die's digit")
    check(same_shape(board.die_shape(shot, "Label2"), before),
          "a checker dragged onto a die covers the die's digit")
    left, top, right, bottom = bbox(list(before))
    digit = (dx + left - 2, dy + top - 2, right - left + 5, bottom - top + 5)
    check(sprite_mismatch(shot, sprite, *dest, covered=[digit]) < 0.02,
          f"the checker dragged onto the die is not shown at {dest} around its digit")


def check_die_drag(s, board, zero):
    x0, y0 = board.dice["Label1"]
    dx, dy = 224, 240
    # The label is sized to its caption in whatever font stands in, so grip the digit itself.
    left, top, right, bottom = bbox(list(zero))
    gx, gy = x0 + (left + right) // 2, y0 + (top + bottom) // 2
    s.press(gx, gy)
    s.glide(gx, gy, gx + dx // 2, gy + dy // 2, steps=6)
    board.dice["Label1"] = (x0 + dx // 2, y0 + dy // 2)
    mid = board.die_shape(s.screenshot(save="die-halfway"), "Label1")
    s.glide(gx + dx // 2, gy + dy // 2, gx + dx, gy + dy, steps=6)
    s.release()
    check(same_shape(mid, zero),
          "halfway through dragging the die its caption is not under the cursor")
    board.dice["Label1"] = (x0 + dx, y0 + dy)
    shot = s.screenshot(save="die-dragged")
    check(same_shape(board.die_shape(shot, "Label1"), zero),
          f"the dragged die does not show its caption at {board.dice['Label1']}")
    board.check_matches(shot, "after dragging the die (its old place should show the board)")


def sample_dice(s, board, until):
    samples = []
    while time.monotonic() < until:
        # Read straight from the server: a screenshot through ImageMagick takes a good part of
        # the half second the first faces are looked for in, on a busy machine.
        s.check_program_alive()
        shot = s.screen().grab()
        samples.append((board.die_shape(shot, "Label1"), board.die_shape(shot, "Label2")))
    return samples


def distinct_pairs(samples):
    found = []
    for pair in samples:
        if not any(same_shape(pair[0], q[0]) and same_shape(pair[1], q[1]) for q in found):
            found.append(pair)
    return found


def check_roll(s, board, zero, second_click_after=None):
    """Clicks the roll button and checks that the dice change during about 1.5 s and then stop.
    With second_click_after, clicks again that many seconds into the roll, which must neither
    stop nor lengthen it."""
    s.click(*ROLL_AT)
    clicked = time.monotonic()
    early = sample_dice(s, board, clicked + 0.5)
    if second_click_after is not None:
        time.sleep(max(0.0, clicked + second_click_after - time.monotonic()))
        s.click(*ROLL_AT)
    late = sample_dice(s, board, clicked + 1.3)
    check(len(distinct_pairs(early)) >= 2,
          f"the dice did not change in the first 0.5 s of the roll ({len(early)} samples)")
    check(len(distinct_pairs(late)) >= 2,
          "the dice stopped changing before 1.3 s of the roll had passed")
    time.sleep(max(0.0, clicked + 1.9 - time.monotonic()))
    after = sample_dice(s, board, clicked + 2.6)
    check(len(after) >= 2 and len(distinct_pairs(after)) == 1,
          f"the dice still change 1.9 to 2.6 s after the click "
          f"({len(distinct_pairs(after))} different pairs in {len(after)} samples)")
    final = after[0]
    check(final[0] and final[1] and not same_shape(final[0], zero)
          and not same_shape(final[1], zero),
          "after the roll a die still shows 0 or nothing")
    return early + late + after


def check_clock(s, board, handover):
    """The clock counts the seconds from the handover, which happened in the interval `handover`
    (monotonic times), each reading taken at some moment of its screenshot."""
    readings = []
    deadline = time.monotonic() + 3.5
    while time.monotonic() < deadline:
        before = time.monotonic()
        shot = s.screenshot()
        after = time.monotonic()
        earliest, latest = before - handover[1], after - handover[0]
        at = (earliest + latest) / 2
        minutes, seconds = board.read_clock(shot)
        value = clock_value(seconds)
        check(minutes == " 0", f"the minutes panel reads '{minutes}' {at:.1f} s after the handover")
        check(value is not None and (value >= 10 or seconds[0] == " "),
              f"the seconds panel reads '{seconds}', not a dark cell and a digit or two digits")
        check(earliest - 1.5 <= value <= latest + 1.5,
              f"the clock shows {value} s at {earliest:.1f} to {latest:.1f} s after the handover")
        readings.append(value)
        time.sleep(0.2)
    distinct = sorted(set(readings))
    check(readings == sorted(readings) and len(distinct) >= 3 and
          distinct == list(range(distinct[0], distinct[-1] + 1)),
          f"the seconds did not count up one at a time: {readings}")
    log(f"clock counted {distinct[0]}..{distinct[-1]} s")


def task_bar(s):
    """The roles of the program's windows that the task bar and the window switcher offer: those
    mapped and not marked to be skipped. Each must be titled with the program's name and carry
    its icon."""
    offered = []
    for wid in s.windows.program_windows():
        props = s.x("xprop", "-id", wid, "WM_WINDOW_ROLE", "_NET_WM_STATE", "WM_STATE")
        if "Normal" not in props.split("WM_STATE(WM_STATE)")[-1] or "SKIP_TASKBAR" in props:
            continue
        role = props.split("WM_WINDOW_ROLE(STRING) = ", 1)[-1].split("\n", 1)[0].strip('"')
        check("Icon (" in s.x("xprop", "-id", wid, "_NET_WM_ICON"), f"the window {role} has no icon")
        offered.append(role)
    return sorted(offered)


def scenario(s):
    board = Board(s)
    s.start_program()
    handover = tuple(s.started + t for t in splash_and_handover(s, board))

    shot = s.screenshot(save="board")
    picture = shot.crop(0, 0, 1029, 780)
    picture.save(os.path.join(s.outdir, "board.png"))
    zero = check_full_board(s, board, shot)
    offered = task_bar(s)
    check(offered == ["Form1"], f"after the handover the task bar offers {offered}, not the board alone")
    # The README shows the board as the program really draws it, so only a checked one.
    picture.save(os.path.join(s.assets, os.pardir, "docs", "board.png"))

    check_drag_checker(s, board, "Image16", (144, 499), (298, 582),
                       "dragging a blue checker by a point near its bottom")
    check_drag_checker(s, board, "Image2", (80, 160), (900, 540),
                       "dragging the first blue checker among the orange ones, below them")
    check_under_die(s, board)

    known = s.window_ids()
    s.drag(330, 613, 480, 650, button=3)
    s.expect_no_new_window(known, "a right-button drag that ended over the board picture")
    board.check_matches(s.screenshot(save="right-drag"), "a right-button drag moved something")

    check_die_drag(s, board, zero)

    faces = check_roll(s, board, zero)
    s.save(s.screenshot(), "rolled")
    faces += check_roll(s, board, zero, second_click_after=0.7)
    for die in (0, 1):
        shapes = kinds(pair[die] for pair in faces)
        check(len(shapes) <= 6, f"die {die + 1} showed {len(shapes)} different faces, more than 6")
    board.check_matches(s.screenshot(save="rolled-again"), "rolling moved something")

    check_clock(s, board, handover)


if __name__ == "__main__":
    run(scenario)

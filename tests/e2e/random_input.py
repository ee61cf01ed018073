"""Random input on the real program: ten thousand presses, moves and releases of both buttons
all over the screen, pieces dragged to the edges and corners, the roll button hammered while
the dice roll, menus opened and dismissed, the about window opened, dragged, clicked through
and closed. Afterwards the program must still answer: the clock runs, a roll rolls, the menu
opens, its memory has not grown, and Выход ends it with status 0.

The seed is printed first; TABULA_RANDOM_SEED replays a run, TABULA_RANDOM_EVENTS sets how
many events it sends (10,000 unless told)."""

import os
import random
import time

from models import (ABOUT_SIZE, BLUE_START, BUTTONS, CHECKER_SIZE, CHILDREN, DICE_START, DIE_SIZE,
                    ORANGE_START, ROLL_AT, SCREEN_H, SCREEN_W, WHITE, Board,
                    clock_value, menu_rows)
from pixels import is_lime, near
from runner import check, log, poll
from xserver import run

ABOUT_BUTTONS = list(BUTTONS.values())
ABOUT_CHILDREN = CHILDREN
CHECKER = CHECKER_SIZE
ROLL = ROLL_AT
# What the memory may grow by over the whole random part, in kilobytes.
RSS_SLACK_KB = 2048
# Commands sent in one xdotool run; the program gets them at a hand's pace all the same.
BATCH = 150


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


class Driver:
    """Builds batches of input events from random choices and sends them.

    A menu opens where the right button is released on the board, and the next press
    anywhere closes it. No press may land where an open menu could lie, so that no item,
    Выход least of all, is ever chosen by chance: every press is kept out of the area around
    the last right release that a menu of the measured size could cover, however it is
    placed against the screen's edges."""

    def __init__(self, session, rng, menu_size):
        self.s = session
        self.rng = rng
        self.menu_w, self.menu_h = menu_size
        self.batch = session.hands.pointer.batch()
        self.events = 0
        self.hot = None
        self.at = (SCREEN_W // 2, SCREEN_H // 2)

    # The commands

    def pause(self, low=0.002, high=0.008):
        self.batch.pause(self.rng.uniform(low, high))

    def move(self, x, y):
        x = min(max(int(x), 0), SCREEN_W - 1)
        y = min(max(int(y), 0), SCREEN_H - 1)
        self.batch.move(x, y)
        self.at = (x, y)
        self.events += 1
        self.pause()

    def in_hot(self, x, y):
        if self.hot is None:
            return False
        hx, hy = self.hot
        return abs(x - hx) <= self.menu_w + 12 and abs(y - hy) <= self.menu_h + 12

    def safe_point(self, pick):
        """A point from pick() where a press cannot fall on an open menu."""
        for _ in range(100):
            x, y = pick()
            if not self.in_hot(x, y):
                return x, y
        hx, hy = self.hot
        return (hx + self.menu_w + 40) % SCREEN_W, (hy + self.menu_h + 40) % SCREEN_H

    def down(self, button):
        check(not self.in_hot(*self.at), f"internal: a press at {self.at} inside {self.hot}")
        self.batch.button(button, True)
        self.events += 1
        self.hot = None
        self.pause()

    def up(self, button):
        self.batch.button(button, False)
        self.events += 1
        if button == 3:
            self.hot = self.at
        self.pause()

    def escape(self):
        self.batch.key("Escape")
        self.events += 1
        self.hot = None
        self.pause(0.02, 0.06)

    def glide(self, x1, y1, steps):
        x0, y0 = self.at
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i / steps + self.rng.randint(-2, 2),
                      y0 + (y1 - y0) * i / steps + self.rng.randint(-2, 2))
        self.move(x1, y1)

    def flush(self):
        self.batch.send()
        check(self.s.program_alive(),
              f"the program died (code {self.s.program.returncode}) after {self.events} events:\n"
              f"{self.s.program_log()[-2000:]}")

    def maybe_flush(self):
        if len(self.batch) >= BATCH * 3:
            self.flush()

    # Random places

    def anywhere(self):
        return self.rng.randrange(SCREEN_W), self.rng.randrange(SCREEN_H)

    def edge_or_corner(self):
        w, h = SCREEN_W - 1, SCREEN_H - 1
        r = self.rng
        return r.choice([(0, 0), (w, 0), (0, h), (w, h), (r.randrange(w), 0), (r.randrange(w), h),
                         (0, r.randrange(h)), (w, r.randrange(h))])

    def piece(self):
        """A point on a piece where one started: many stay there, the rest find the board."""
        r = self.rng
        if r.random() < 0.2:
            x, y = r.choice(list(DICE_START.values()))
            return x + r.randrange(10, DIE_SIZE[0] - 10), y + r.randrange(20, DIE_SIZE[1] - 20)
        x, y = r.choice(BLUE_START + ORANGE_START)
        return x + r.randrange(12, CHECKER[0] - 12), y + r.randrange(12, CHECKER[1] - 12)

    # The actions

    def random_button(self):
        """A press, some moves and a release of either button, anywhere."""
        button = self.rng.choice([1, 1, 3])
        self.move(*self.safe_point(self.anywhere))
        self.down(button)
        for _ in range(self.rng.randint(0, 6)):
            if self.rng.random() < 0.3:
                self.move(*self.anywhere())
            else:
                self.move(self.at[0] + self.rng.randint(-40, 40), self.at[1] + self.rng.randint(-40, 40))
        self.up(button)
        if button == 3:
            self.pause(0.04, 0.1)

    def drag_to_edge(self):
        self.move(*self.safe_point(self.piece))
        self.down(1)
        self.glide(*self.edge_or_corner(), steps=self.rng.randint(3, 10))
        self.up(1)

    def drag_piece(self):
        self.move(*self.safe_point(self.piece))
        self.down(1)
        self.glide(*self.anywhere(), steps=self.rng.randint(2, 8))
        self.up(1)

    def hammer_roll(self):
        for _ in range(self.rng.randint(2, 6)):
            x, y = ROLL[0] + self.rng.randint(-20, 20), ROLL[1] + self.rng.randint(-18, 18)
            if self.in_hot(x, y):
                self.escape()
            self.move(x, y)
            self.down(1)
            self.up(1)
            self.pause(0.01, 0.15)

    def menu_and_dismiss(self):
        self.move(*self.safe_point(self.anywhere))
        self.down(3)
        self.up(3)
        self.pause(0.05, 0.12)
        if self.rng.random() < 0.5:
            self.escape()
        else:
            self.move(*self.safe_point(self.anywhere))
            self.down(1)
            self.up(1)

    def wander(self):
        for _ in range(self.rng.randint(3, 12)):
            self.move(*self.anywhere())

    def step(self):
        actions = [(self.random_button, 30), (self.drag_to_edge, 15), (self.drag_piece, 15),
                   (self.hammer_roll, 8), (self.menu_and_dismiss, 12), (self.wander, 10)]
        pick = self.rng.choices([a for a, _ in actions], weights=[w for _, w in actions])[0]
        pick()
        self.maybe_flush()

    def settle(self):
        """Leaves no button held and no menu open."""
        self.batch.button(1, False)
        self.batch.button(3, False)
        self.escape()
        self.flush()
        time.sleep(0.3)


# Sync steps: the about window

def about_windows(s):
    return [w for w in s.viewable_windows() if tuple(w[3:]) == ABOUT_SIZE]


def open_menu_somewhere(s, d, spots):
    """Opens the board's menu at the first spot that shows the bare board; returns its window."""
    d.settle()
    known = s.window_ids()
    for spot in spots:
        s.click(*spot, button=3)
        try:
            return poll(lambda: s.new_windows(known), 1.0, what="a menu")[0]
        except Exception:
            s.key("Escape")
            continue
    return None


def card_grips(card):
    """Points of the card, away from its children, by which it can be dragged."""
    return [(x, y) for y in range(8, ABOUT_SIZE[1] - 8, 9) for x in range(8, ABOUT_SIZE[0] - 8, 9)
            if card.pixel(x, y) != WHITE
            and not any(cx - 3 <= x < cx + cw + 3 and cy - 3 <= y < cy + ch + 3
                        for cx, cy, cw, ch in ABOUT_CHILDREN)]


def about_episode(s, d, board, card, rng):
    """Opens the about window from the menu and gives it random drags, clicks through its
    holes and clicks on its face, then closes it with one of its buttons."""
    spots = [(rng.randrange(150, 1000), rng.randrange(100, 750)) for _ in range(12)]
    win = open_menu_somewhere(s, d, spots)
    if win is None:
        # What the pointer met there, for a failure that a replay does not show again.
        s.screenshot(save="no-menu")
        log(f"shown: {s.viewable_windows()}; under {spots[0]}: {s.window_under(*spots[0])}")
    check(win is not None, "no right click on the board opened the menu")
    rows, _ = menu_rows(s.screenshot(), win)
    check(len(rows) == 3, f"the menu shows {len(rows)} rows, not 3")
    s.click(win[1] + 30, rows[1])
    d.events += 6
    about = poll(lambda: about_windows(s), 3, what="the about window")[0]
    holes = [(x, y) for y in range(4, ABOUT_SIZE[1] - 4, 6) for x in range(4, ABOUT_SIZE[0] - 4, 6)
             if card.pixel(x, y) == WHITE]
    grips = card_grips(card)
    for _ in range(rng.randint(3, 8)):
        shown = about_windows(s)
        if not shown:
            break
        left, top = shown[0][1:3]
        kind = rng.random()
        if kind < 0.45:
            gx, gy = rng.choice(grips)
            d.move(left + gx, top + gy)
            d.down(1)
            target = d.edge_or_corner() if rng.random() < 0.5 else d.anywhere()
            d.glide(*target, steps=rng.randint(4, 12))
            d.up(1)
        elif kind < 0.8:
            for _ in range(rng.randint(1, 5)):
                hx, hy = rng.choice(holes)
                d.move(left + hx, top + hy)
                button = rng.choice([1, 1, 3])
                d.down(button)
                d.up(button)
                if button == 3:
                    d.pause(0.05, 0.1)
                    d.escape()
        else:
            for _ in range(rng.randint(1, 4)):
                d.move(left + rng.randrange(ABOUT_SIZE[0]), top + rng.randrange(150))
                d.down(1)
                d.up(1)
        d.flush()
        time.sleep(0.05)
    close_about(s, d, grips, rng)


def close_about(s, d, grips, rng):
    """Closes the about window with one of its buttons, first dragging it back into view by
    a part of the card still on the screen when the button is not."""
    shown = about_windows(s)
    if not shown:
        return
    d.settle()
    left, top = shown[0][1:3]
    bx, by, bw, bh = rng.choice(ABOUT_BUTTONS)

    def on_screen(x, y):
        return 2 <= x < SCREEN_W - 2 and 2 <= y < SCREEN_H - 2

    if not on_screen(left + bx + bw // 2, top + by + bh // 2):
        gx, gy = next(g for g in grips if on_screen(left + g[0], top + g[1]))
        home = ((SCREEN_W - ABOUT_SIZE[0]) // 2, (SCREEN_H - ABOUT_SIZE[1]) // 2)
        s.drag(left + gx, top + gy, home[0] + gx, home[1] + gy)
        d.events += 11
        left, top = poll(lambda: about_windows(s), 3, what="the about window after dragging it back")[0][1:3]
    s.click(left + bx + bw // 2, top + by + bh // 2)
    d.events += 3
    poll(lambda: not about_windows(s), 3, what="a round button to close the about window")


# What must still work afterwards

def bare_board_spot(s, board):
    """A point of the board picture with no piece within reach, for a right click."""
    shot = s.screenshot()
    for y in range(90, 760, 40):
        for x in range(90, 1000, 40):
            if all(near(shot.pixel(x + dx, y + dy),
                        board.picture.pixel(x + dx - 5, y + dy), 16)
                   for dy in range(-80, 81, 8) for dx in range(-80, 81, 8)):
                return x, y
    return None


def lime_points(shot):
    return {(x, y) for y in range(0, SCREEN_H, 2) for x in range(0, SCREEN_W, 2)
            if is_lime(shot.pixel(x, y))}


def check_clock_runs(s, board):
    first = clock_value(board.read_clock(s.screenshot())[1])
    time.sleep(2.1)
    minutes, seconds = board.read_clock(s.screenshot(save="after-random"))
    second = clock_value(seconds)
    check(first is not None and second is not None and first != second,
          f"the clock does not run after the random input: {first} then {second} (minutes {minutes})")
    log(f"the clock runs: {first} then {second}")


def check_roll_rolls(s):
    before = lime_points(s.screenshot())
    check(before, "no die can be seen after the random input")
    s.click(*ROLL)
    seen = [lime_points(s.screenshot()) for _ in range(4)]
    time.sleep(2.5)
    seen.append(lime_points(s.screenshot()))
    check(any(p != before for p in seen), "the dice did not change after a click on the roll button")
    log("a roll still rolls")


def open_menu_on_bare_board(s, board):
    spot = bare_board_spot(s, board)
    check(spot is not None, "no bare place on the board is left to right-click")
    known = s.window_ids()
    s.click(*spot, button=3)
    win = s.wait_new_window(known, what=f"the menu after a right click at {spot}")
    rows, _ = menu_rows(s.screenshot(save="menu-after-random"), win)
    check(len(rows) == 3, f"the menu shows {len(rows)} rows after the random input, not 3")
    return win, rows, known


def scenario(s):
    seed = int(os.environ.get("TABULA_RANDOM_SEED") or random.SystemRandom().randrange(1 << 31))
    events = int(os.environ.get("TABULA_RANDOM_EVENTS") or 10000)
    log(f"seed {seed} (replay with TABULA_RANDOM_SEED={seed}), {events} events")
    rng = random.Random(seed)
    board = Board(s)
    card = s.asset("card.bmp")
    s.start_program()
    board.wait_handover(s)

    # One of everything first, so that what is made once and kept (the menu, the about
    # window, the glyphs of the dice) is already there when the memory is read.
    win, rows, known = open_menu_on_bare_board(s, board)
    menu_size = (win[3], win[4])
    s.key("Escape")
    poll(lambda: win[0] not in s.window_ids(), 3, what="Escape to close the menu")
    driver = Driver(s, rng, menu_size)
    about_episode(s, driver, board, card, random.Random(seed + 1))
    check_roll_rolls(s)
    time.sleep(1)
    before = resident_kb(s.program.pid)
    driver.events = 0

    began = time.monotonic()
    next_about = rng.randint(1200, 2500)
    while driver.events < events:
        driver.step()
        if driver.events >= next_about:
            driver.flush()
            about_episode(s, driver, board, card, rng)
            next_about = driver.events + rng.randint(1200, 2500)
    driver.settle()
    log(f"{driver.events} events in {time.monotonic() - began:.0f} s")
    close_about(s, driver, card_grips(card), rng)

    check_clock_runs(s, board)
    check_roll_rolls(s)
    time.sleep(1)
    after = resident_kb(s.program.pid)
    log(f"resident memory {before} kB before the random input, {after} kB after "
        f"({after - before:+d} kB)")
    # AddressSanitizer holds freed memory back in its quarantine, so under it the resident size
    # says nothing of leaks; LeakSanitizer checks those at exit instead.
    if "ASAN_OPTIONS" not in os.environ:
        check(after - before <= RSS_SLACK_KB,
              f"resident memory grew by {after - before} kB over the random input")

    win, rows, known = open_menu_on_bare_board(s, board)
    s.click(win[1] + 30, rows[2])
    code = poll(lambda: s.program.poll() is not None and (s.program.returncode,), 5,
                what="the program to exit after Выход")[0]
    check(code == 0, f"the program exited with code {code} after Выход")
    log("Выход ended the program with code 0")


if __name__ == "__main__":
    run(scenario)

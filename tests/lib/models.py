"""What the program should show, as models to compare the screen with: the board with its
pieces, the splash, the about card and the menu. Every place comes from the program's window
definitions (forms.py)."""

import forms
from pixels import Image, bbox, is_aqua, is_lime, near, shape_of
from runner import CheckFailed, check, log, poll
from xserver import SCREEN

_board, _splash, _card = forms.board(), forms.splash(), forms.card()

BLUE_START = [p.at() for p in _board.of_kind("TImage") if p.get("Picture") == "checker-blue.bmp"]
ORANGE_START = [p.at() for p in _board.of_kind("TImage")
                if p.get("Picture") == "checker-orange.bmp"]
CHECKERS = [p.name for p in _board.of_kind("TImage") if p.get("Picture", "").startswith("checker")]
CHECKER_SIZE = _board.Image2.size()
SPLASH_AT = _splash.Image1.at()
TEXT_BOX = _splash.MultiShape1.rect()
STRIP = _splash.Gauge1.rect()
SPLASH_S = forms.splash_seconds()
BOARD_AT = _board.Image1.at()
CONTENT = (BOARD_AT[0] + _board.Image1["Width"], BOARD_AT[1] + _board.Image1["Height"])
DICE = [p.name for p in _board.of_kind("TLabel")]
DIE_SIZE = _board.Label1.size()
DICE_START = {name: getattr(_board, name).at() for name in DICE}
BUTTON = _board.SpeedButton1.rect()


def middle(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


ROLL_AT = middle(BUTTON)
MINUTES_PANEL = _board.ttc1.rect()
SECONDS_PANEL = _board.Ttc.rect()
# The roll's length: its timer ends it.
ROLL_S = _board.Timer2["Interval"] / 1000
PIECES = CHECKERS + DICE


def splash_mismatch(shot, picture, at=SPLASH_AT, step=2):
    """Fraction of the title picture that differs on screen at at, outside the author's text
    (sampled every step pixels); all of it where the picture does not fit on the screen."""
    sx, sy = at
    tx, ty, tw, th = TEXT_BOX
    total = bad = 0
    for y in range(0, picture.height, step):
        for x in range(0, picture.width, step):
            if tx <= SPLASH_AT[0] + x < tx + tw and ty <= SPLASH_AT[1] + y < ty + th:
                continue
            if not (0 <= sx + x < shot.width and 0 <= sy + y < shot.height):
                return 1.0
            total += 1
            if not near(shot.pixel(sx + x, sy + y), picture.pixel(x, y), 8):
                bad += 1
    return bad / total
CELL_W, CELL_H = 14, 19


class Board:
    """What the board window should look like: the board picture with every checker drawn
    over it in creation order, kept up to date as the scenario moves pieces.

    Positions are the program's own (logical) ones; rectangles and pixels are the screen's,
    which at scale 2 are twice as many, drawn from the pictures made at twice the size."""

    def __init__(self, session):
        self.k = k = session.scale
        self.screen_w, self.screen_h = session.screen_w, session.screen_h
        self.picture = session.sharp_asset("board.jpg")
        blue = session.sharp_asset("checker-blue.bmp")
        orange = session.sharp_asset("checker-orange.bmp")
        self.sprites = {}
        self.pos = {}
        for part in _board.of_kind("TImage"):
            if part.name in CHECKERS:
                self.sprites[part.name] = blue if part["Picture"] == "checker-blue.bmp" else orange
                self.pos[part.name] = part.at()
        self.dice = dict(DICE_START)
        digits = session.sharp_asset("digits.bmp")
        self.cells = [digits.crop(i * CELL_W * k, 0, CELL_W * k, CELL_H * k).data for i in range(11)]
        self.splash = session.sharp_asset("splash.bmp")

    def scaled(self, rect):
        return tuple(v * self.k for v in rect)

    def rect(self, name):
        """The piece's rectangle on screen."""
        if name in self.dice:
            return self.scaled((*self.dice[name], *DIE_SIZE))
        x, y = self.pos[name]
        s = self.sprites[name]
        return x * self.k, y * self.k, s.width, s.height

    def above(self, name):
        """Rectangles of the pieces drawn above the named checker."""
        later = list(self.pos)[list(self.pos).index(name) + 1:]
        return [self.rect(n) for n in later] + [self.rect(n) for n in self.dice] + [self.scaled(BUTTON)]

    def expected(self, offset=(0, 0)):
        """The whole screen as it should be, except for the dice, the button and the clock;
        offset is how far the window has scrolled its content, in screen pixels."""
        sw, sh = self.screen_w, self.screen_h
        screen = bytearray(sw * sh * 3)
        bx, by = BOARD_AT[0] * self.k - offset[0], BOARD_AT[1] * self.k - offset[1]
        pw = self.picture.width
        for row in range(self.picture.height):
            if not 0 <= by + row < sh:
                continue
            x0, x1 = max(bx, 0), min(bx + pw, sw)
            i = ((by + row) * sw + x0) * 3
            j = (row * pw + x0 - bx) * 3
            screen[i:i + (x1 - x0) * 3] = self.picture.data[j:j + (x1 - x0) * 3]
        for name in self.pos:
            left, top = self.rect(name)[:2]
            left -= offset[0]
            top -= offset[1]
            sprite = self.sprites[name]
            key = sprite.pixel(0, sprite.height - 1)
            for y in range(sprite.height):
                sy = top + y
                if not 0 <= sy < sh:
                    continue
                for x in range(sprite.width):
                    sx = left + x
                    c = sprite.pixel(x, y)
                    if c != key and 0 <= sx < sw:
                        i = (sy * sw + sx) * 3
                        screen[i:i + 3] = bytes(c)
        return Image(sw, sh, bytes(screen))

    def shows(self, shot, offset=(0, 0)):
        """Whether the board picture is on screen, judged by a few points no piece covers."""
        k = self.k
        samples = [(20, 20), (300, 100), (700, 700), (1000, 400), (250, 560)]
        points = [(x * k - offset[0], y * k - offset[1]) for x, y in samples]
        return all(near(shot.pixel(x, y), self.picture.pixel(x + offset[0] - BOARD_AT[0] * k,
                                                             y + offset[1] - BOARD_AT[1] * k), 16)
                   for x, y in points if 0 <= x < shot.width and 0 <= y < shot.height)

    def splash_problem(self, shot):
        """Why the screen does not show the splash, or None if it does: the title picture at
        its place, and the aqua name drawn inside its box, centred there."""
        splash = self.splash
        sx, sy = self.scaled(SPLASH_AT)
        tx, ty, tw, th = self.scaled(TEXT_BOX)
        points = [(x, y) for y in range(0, splash.height, 37) for x in range(0, splash.width, 41)
                  if not (tx <= sx + x < tx + tw and ty <= sy + y < ty + th)
                  and sx + x < shot.width and sy + y < shot.height]
        off = [(x, y) for x, y in points if not near(shot.pixel(sx + x, sy + y), splash.pixel(x, y), 8)]
        if off:
            instead = " (the board is on screen instead)" if self.shows(shot) else ""
            return (f"the title picture is not at {sx},{sy}: {len(off)} of {len(points)} sampled "
                    f"points differ, e.g. {[(sx + x, sy + y) for x, y in off[:2]]} is "
                    f"{shot.pixel(sx + off[0][0], sy + off[0][1])}, not "
                    f"{splash.pixel(*off[0])}{instead}")
        k2 = self.k * self.k
        m = 20 * self.k
        near_box = shot.points(tx - m, ty - m, tw + 2 * m, th + 2 * m, is_aqua)
        inside = [(x, y) for x, y in near_box if tx <= x < tx + tw and ty <= y < ty + th]
        if len(inside) < 150 * k2:
            return (f"the aqua name is missing from its box {tx},{ty} {tw}x{th}: "
                    f"{len(inside)} aqua pixels there")
        if len(near_box) > len(inside):
            return (f"aqua is drawn outside the name's box {tx},{ty} {tw}x{th}, within "
                    f"{bbox([p for p in near_box if p not in set(inside)])}")
        x0, y0, x1, y1 = bbox(inside)
        dx, dy = (x0 + x1) / 2 - (tx + tw / 2), (y0 + y1) / 2 - (ty + th / 2)
        if max(abs(dx), abs(dy)) > 6 * self.k:
            return f"the aqua name, within {(x0, y0, x1, y1)}, is not centred in its box {TEXT_BOX}"
        return None

    def wait_splash(self, session, timeout=10):
        """Waits for the splash on screen and returns that screen; a failure tells what the
        screen showed last."""
        why = ["nothing read yet"]

        def shown():
            shot = session.screenshot()
            why[0] = self.splash_problem(shot)
            return shot if why[0] is None else None

        try:
            return poll(shown, timeout, interval=0.02, what="the splash on screen")
        except CheckFailed as failure:
            raise CheckFailed(f"{failure}: {why[0]}") from None

    def wait_board(self, session, timeout=15):
        """Waits for the board picture on screen and returns that screen."""
        return poll(lambda: (lambda shot: shot if self.shows(shot) else None)(session.screenshot()),
                    timeout, interval=0.02, what="the board to come to the front")

    def wait_handover(self, session, timeout=15):
        """Waits for the splash and then for the board in front of it, and returns that screen.

        The board is shown the moment it is built, before the splash covers it, so seeing the
        board counts only once the splash has been seen."""
        self.wait_splash(session, timeout)
        return self.wait_board(session, timeout)

    def unmodelled(self):
        """The rectangles the model does not draw: the dice, the roll button, the clock."""
        margin = 6 * self.k
        rects = [(x - margin, y - margin, w + 2 * margin, h + 2 * margin)
                 for x, y, w, h in [self.rect(n) for n in self.dice]]
        return rects + [self.scaled(r) for r in (BUTTON, MINUTES_PANEL, SECONDS_PANEL)]

    def modelled(self, x, y):
        return not any(rx <= x < rx + rw and ry <= y < ry + rh
                       for rx, ry, rw, rh in self.unmodelled())

    def mismatches(self, shot, skip=(), tol=16, step=2, offset=(0, 0), model=None):
        """Points (on a grid of the given step) where the screen differs from the model,
        outside the dice, the button, the clock panels and the rectangles in skip (all in
        screen pixels of the unscrolled window)."""
        model = model or self.expected(offset)
        ignored = [(rx - offset[0], ry - offset[1], rw, rh)
                   for rx, ry, rw, rh in self.unmodelled() + list(skip)]
        bad = []
        for y in range(0, shot.height, step):
            spans = [(rx, rx + rw) for rx, ry, rw, rh in ignored if ry <= y < ry + rh]
            for x in range(0, shot.width, step):
                if any(a <= x < b for a, b in spans):
                    continue
                if not near(shot.pixel(x, y), model.pixel(x, y), tol):
                    bad.append((x, y))
        return bad

    def check_matches(self, shot, what, skip=(), offset=(0, 0)):
        bad = self.mismatches(shot, skip, offset=offset)
        check(len(bad) <= 3, f"{what}: the screen differs from the expected board at "
                             f"{len(bad)} sampled points, within {bbox(bad)}, e.g. "
                             f"{[(p, shot.pixel(*p)) for p in bad[:4]]}")

    def die_shape(self, shot, name):
        """The die's lime pixels relative to its top-left corner."""
        x, y, w, h = self.rect(name)
        m = 6 * self.k
        pts = shot.points(x - m, y - m, w + 2 * m, h + 2 * m, is_lime)
        return shape_of(pts, (x, y))

    def read_cell(self, shot, x, y):
        got = shot.region_bytes(x, y, CELL_W * self.k, CELL_H * self.k)
        for i, cell in enumerate(self.cells):
            if all(abs(a - b) <= 24 for a, b in zip(got, cell)):
                return " " if i == 10 else str(i)
        return "?"

    def read_clock(self, shot):
        """The two panels as text: minutes, seconds, each two cells (' ' for a dark cell)."""
        k = self.k

        def panel(p):
            return "".join(self.read_cell(shot, (p[0] + 4 + i * CELL_W) * k, (p[1] + 4) * k)
                           for i in range(2))
        return panel(MINUTES_PANEL), panel(SECONDS_PANEL)


SCREEN_W, SCREEN_H = SCREEN
ABOUT_SIZE = _card.CoolForm1.size()
ABOUT_CENTRED = ((SCREEN_W - ABOUT_SIZE[0]) // 2, (SCREEN_H - ABOUT_SIZE[1]) // 2)
PANEL = _card.BmpAnimator1.rect()
LABEL = _card.Label1.rect()
BUTTONS = {p.name: p.rect() for p in _card.of_kind("THemisphereButton")}
CHILDREN = [PANEL, LABEL, *BUTTONS.values()]
FRAMES = _card.BmpAnimator1["NumFrames"]
WHITE = (255, 255, 255)


class About:
    """What the about window should look like, wherever it lies."""

    def __init__(self, session):
        self.card = session.asset("card.bmp")
        strip = session.asset("credits.bmp")
        h = strip.height // FRAMES
        self.frames = [strip.crop(0, k * h, strip.width, h).data for k in range(FRAMES)]
        self.at = ABOUT_CENTRED
        self.last_frame_shot = None

    def rect(self):
        return (*self.at, *ABOUT_SIZE)

    def in_child(self, x, y, margin=2):
        return any(cx - margin <= x < cx + cw + margin and cy - margin <= y < cy + ch + margin
                   for cx, cy, cw, ch in CHILDREN)

    def card_mismatch(self, shot, at=None):
        """Fraction of the card's own pixels, outside the children, that differ on screen."""
        left, top = at or self.at
        total = bad = 0
        for y in range(0, min(self.card.height, ABOUT_SIZE[1]), 2):
            for x in range(0, min(self.card.width, ABOUT_SIZE[0]), 2):
                c = self.card.pixel(x, y)
                if c == WHITE or self.in_child(x, y):
                    continue
                total += 1
                if not near(shot.pixel(left + x, top + y), c, 10):
                    bad += 1
        return bad / total

    def see_through_points(self):
        """Window points where the card picture is white well away from its outline."""
        points = []
        w, h = ABOUT_SIZE
        for y in range(0, h, 3):
            for x in range(0, w, 3):
                if all(self.card.pixel(min(x + dx, self.card.width - 1),
                                       min(max(y + dy, 0), self.card.height - 1)) == WHITE
                       for dx in (-3, 0, 3) for dy in (-3, 0, 3) if x + dx >= 0):
                    points.append((x, y))
        return points

    def frame(self, shot):
        left, top = self.at
        got = shot.region_bytes(left + PANEL[0], top + PANEL[1], PANEL[2], PANEL[3])
        for k, data in enumerate(self.frames):
            if sum(1 for a, b in zip(got[::7], data[::7]) if abs(a - b) > 24) < 40:
                return k
        return None


def check_see_through(about, board, shot, at, what):
    """The board shows through the card's window wherever the card's outline leaves it."""
    model = board.expected()
    left, top = at
    points = [(x, y) for x, y in about.see_through_points() if board.modelled(left + x, top + y)]
    hidden = [(x, y) for x, y in points
              if not near(shot.pixel(left + x, top + y), model.pixel(left + x, top + y), 16)]
    check(len(hidden) <= len(points) // 50,
          f"{what}: the board does not show through the window outside the card at "
          f"{len(hidden)} of {len(points)} points, e.g. {hidden[:6]} (window coordinates)")



def check_exits_cleanly(s, timeout=5):
    """The program ends with status 0 soon after Выход has been chosen."""
    code = poll(lambda: s.program.poll() is not None and (s.program.returncode,), timeout,
                what="the program to exit after Выход")[0]
    check(code == 0, f"the program exited with code {code} after Выход")
    log("Выход ended the program with code 0")


def clock_value(text):
    """The count a two-cell panel shows, or None if it is not a well-formed display."""
    if text[1] not in "0123456789" or text[0] not in " 123456789":
        return None
    return int(text.strip())


def menu_rows(shot, win):
    """The screen y of each text row and each separator line of a menu window, top to bottom.

    Both are found from the menu's own pixels: text rows are runs of lines holding dark
    pixels, a separator is a single line drawn across most of the menu's width."""
    wid, x, y, w, h = win
    texts, separators = [], []
    start = None
    for row in range(y + 2, y + h - 1):
        line = [shot.pixel(col, row) for col in range(x + 8, x + w - 8)]
        dark = any(max(c) < 90 for c in line)
        if dark and start is None:
            start = row
        elif not dark and start is not None:
            if row - start >= 5:
                texts.append((start + row) // 2)
            start = None
        background = shot.pixel(x + w // 2, y + 3)
        drawn = sum(1 for c in line if not near(c, background, 12))
        if not dark and drawn >= 0.8 * len(line):
            separators.append(row)
    return texts, separators

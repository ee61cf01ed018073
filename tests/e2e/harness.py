"""Runs the real program in a private X server with a window manager, drives it with
real input events and reads the screen back.

Each scenario script makes one Session, walks through its steps and calls check() for
every expectation. The first failed check ends the scenario; the session is torn down
in every case, so no X server, window manager or program outlives a test.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 1280, 1024
HAND_PAUSE = 0.025
PR_SET_PDEATHSIG = 1
TOOLS = ["Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import", "convert"]


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def log(message):
    print(message, flush=True)


def poll(probe, timeout, interval=0.05, what="condition"):
    """Calls probe until it returns something true and returns that, or fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise CheckFailed(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


# Pixels

class Image:
    """An 8-bit RGB raster, read from and written to files through ImageMagick."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    @classmethod
    def from_ppm(cls, blob):
        fields = []
        pos = 0
        while len(fields) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos)
                continue
            end = pos
            while not blob[end:end + 1].isspace():
                end += 1
            fields.append(blob[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("expected an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        data = blob[pos + 1:pos + 1 + width * height * 3]
        return cls(width, height, data)

    @classmethod
    def load(cls, path):
        blob = subprocess.run(["convert", path, "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        return cls.from_ppm(blob)

    def save(self, path):
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        header = f"P6 {self.width} {self.height} 255\n".encode()
        # Without the time of writing, the same pixels give the same file: the README's
        # pictures, rewritten by every run, change only when the program's look does.
        subprocess.run(["convert", "ppm:-", "-define", "png:exclude-chunks=date,time", path],
                       input=header + self.data, check=True)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def crop(self, x, y, w, h):
        rows = []
        for row in range(y, y + h):
            i = (row * self.width + x) * 3
            rows.append(self.data[i:i + w * 3])
        return Image(w, h, b"".join(rows))

    def region_bytes(self, x, y, w, h):
        return self.crop(x, y, w, h).data

    def points(self, x, y, w, h, pred):
        """The points of the rectangle (in screen coordinates) whose colour satisfies pred."""
        found = []
        for row in range(max(y, 0), min(y + h, self.height)):
            for col in range(max(x, 0), min(x + w, self.width)):
                if pred(self.pixel(col, row)):
                    found.append((col, row))
        return found


def near(a, b, tol):
    return abs(a[0] - b[0]) <= tol and abs(a[1] - b[1]) <= tol and abs(a[2] - b[2]) <= tol


def is_lime(c):
    return c[0] < 90 and c[1] > 180 and c[2] < 90


def is_aqua(c):
    return c[0] < 90 and c[1] > 180 and c[2] > 180


def is_black(c):
    return max(c) <= 8


def same_shape(a, b):
    """Whether two drawings match, allowing for the blended pixels along their edges."""
    return len(a ^ b) <= max(6, 0.02 * max(len(a), len(b)))


def kinds(shapes):
    """The shapes grouped by same_shape: one representative of each."""
    found = []
    for shape in shapes:
        if not any(same_shape(shape, k) for k in found):
            found.append(shape)
    return found


def bbox(points):
    if not points:
        return None
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def shape_of(points, origin):
    """The points relative to origin, so that two drawings can be compared wherever they lie."""
    ox, oy = origin
    return frozenset((x - ox, y - oy) for x, y in points)


def sprite_mismatch(shot, sprite, left, top, tol=10, covered=()):
    """Fraction of the sprite's opaque pixels that differ on screen at left, top.

    The sprite's bottom-left colour is see-through, as the program draws it; points inside
    any rectangle of covered (pieces lying above) are not compared."""
    key = sprite.pixel(0, sprite.height - 1)
    total = bad = 0
    for y in range(sprite.height):
        for x in range(sprite.width):
            c = sprite.pixel(x, y)
            if c == key:
                continue
            sx, sy = left + x, top + y
            if not (0 <= sx < shot.width and 0 <= sy < shot.height):
                continue
            if any(rx <= sx < rx + rw and ry <= sy < ry + rh for rx, ry, rw, rh in covered):
                continue
            total += 1
            if not near(shot.pixel(sx, sy), c, tol):
                bad += 1
    return bad / total if total else 1.0


def locate_sprite(shot, sprite, left, top, radius, tol=10):
    """The position near left, top where the sprite matches best, for messages."""
    best = None
    for dy in range(-radius, radius + 1, 2):
        for dx in range(-radius, radius + 1, 2):
            m = sprite_mismatch(shot, sprite, left + dx, top + dy, tol)
            if best is None or m < best[0]:
                best = (m, left + dx, top + dy)
    return best


# The session

def die_with_parent():
    # A test runner that gives up on a scenario kills it outright, with no chance to tear
    # down; the kernel then ends the X server, the window manager and the program with it.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


def start_xvfb(spawn, size, logname="xvfb.log", timeout=15, extra=()):
    """Starts Xvfb through spawn(args, logname, pass_fds=...) and returns its display, which
    it names itself, so that runs side by side never meet on one; extra are more arguments."""
    read_end, write_end = os.pipe()
    try:
        spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size[0]}x{size[1]}x24",
               "-nolisten", "tcp", "-noreset", *extra], logname, pass_fds=(write_end,))
    finally:
        os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout
    try:
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise CheckFailed("Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise CheckFailed("Xvfb exited before reporting its display")
            number += chunk
    finally:
        os.close(read_end)
    return ":" + number.decode().strip()


def grab_root(env):
    """The whole screen of the X server that env's DISPLAY names, from its root window."""
    blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=env,
                          check=True, capture_output=True, timeout=20).stdout
    return Image.from_ppm(blob)


class Processes:
    """The processes of one run, each in its own process group and with its output in the
    run's folder, ended together however the run ends; and the run's screenshots."""

    def __init__(self, outdir, name, prefix="tabula-e2e-"):
        self.outdir = os.path.join(outdir, name)
        self.name = name
        self.procs = []
        self.program = None
        self.env = dict(os.environ)
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        shutil.rmtree(self.outdir, ignore_errors=True)
        os.makedirs(self.outdir)
        self.shots = 0
        self.failures = []

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        self.close()
        return False

    def _start(self):
        pass

    def _spawn(self, args, logname, errname=None, **kw):
        out = open(os.path.join(self.outdir, logname), "wb")
        err = open(os.path.join(self.outdir, errname), "wb") if errname else subprocess.STDOUT
        try:
            proc = subprocess.Popen(args, stdout=out, stderr=err, start_new_session=True,
                                    preexec_fn=die_with_parent, **kw)
        finally:
            out.close()
            if errname:
                err.close()
        self.procs.append(proc)
        return proc

    def start_xvfb(self, size, logname="xvfb.log", extra=()):
        return start_xvfb(self._spawn, size, logname, extra=extra)

    def log_tail(self, logname, chars=1500):
        try:
            with open(os.path.join(self.outdir, logname), errors="replace") as f:
                return f.read()[-chars:]
        except OSError:
            return ""

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.procs):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        self.procs = []
        shutil.rmtree(self.tmp, ignore_errors=True)

    def independently(self, step, *args):
        """Runs a step whose failure leaves the later steps meaningful: a failure is reported
        at the end instead of ending the scenario here."""
        try:
            return step(self, *args)
        except CheckFailed as failure:
            log(f"FAIL: {failure}")
            self.failures.append(str(failure))
            return None

    def elapsed(self):
        return time.monotonic() - self.started

    def program_alive(self):
        return self.program is not None and self.program.poll() is None

    def program_output(self):
        """What the program has written to its error output."""
        return self.log_tail("program.log", 100000)

    def check_program_alive(self):
        check(self.program is None or self.program_alive(),
              f"the program has exited (code {self.program and self.program.returncode}): "
              f"{self.program_output()[-2000:]}")

    def save(self, shot, name):
        self.shots += 1
        path = os.path.join(self.outdir, f"{self.shots:02d}-{name}.png")
        shot.save(path)
        log(f"screenshot: {path}")

    def asset(self, name):
        return Image.load(os.path.join(self.assets, name))

    def sharp_asset(self, name):
        """The picture the program draws at this run's scale: "board@2x.jpg" at 2."""
        if self.scale == 1:
            return self.asset(name)
        stem, ext = os.path.splitext(name)
        return self.asset(f"{stem}@{self.scale}x{ext}")


class Session(Processes):
    """Xvfb, openbox and the program, with the means to drive and watch them."""

    def __init__(self, binary, assets, outdir, name, screen=(SCREEN_W, SCREEN_H), scale=1):
        """screen is the X server's size in its own pixels; scale is the program's
        QT_SCALE_FACTOR, so the program sees a screen of screen / scale logical pixels."""
        super().__init__(outdir, name)
        self.screen_w, self.screen_h = screen
        self.scale = scale
        self.binary = binary
        self.assets = assets
        self.display = None

    # Setting up and tearing down

    def _start(self):
        self._start_x()
        self._start_wm()

    def _start_x(self):
        self.display = self.start_xvfb((self.screen_w, self.screen_h))
        self.env = dict(os.environ)
        for var in ("WAYLAND_DISPLAY", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                    "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"):
            self.env.pop(var, None)
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                        HOME=self.tmp, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(self.scale))

    def _start_wm(self):
        self._spawn(["openbox", "--sm-disable"], "openbox.log", env=self.env)

        def ready():
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                               env=self.env, capture_output=True, text=True)
            return "window id" in r.stdout

        poll(ready, 15, what="openbox to manage the screen")

    def start_program(self):
        self.started = time.monotonic()
        self.program = self._spawn([self.binary], "program.log", env=self.env)
        return self.started

    def program_log(self):
        with open(os.path.join(self.outdir, "program.log"), errors="replace") as f:
            return f.read()

    # Reading the screen

    def screenshot(self, save=None):
        self.check_program_alive()
        shot = grab_root(self.env)
        if save:
            self.save(shot, save)
        return shot

    # Windows

    def x(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True).stdout

    def viewable_windows(self):
        """Top-level windows being shown, as (id, x, y, width, height), from the window tree."""
        found = []
        for line in self.x("xwininfo", "-root", "-children").splitlines():
            line = line.strip()
            if not line.startswith("0x"):
                continue
            wid = line.split()[0]
            info = self.x("xwininfo", "-id", wid)
            if "Map State: IsViewable" not in info:
                continue
            geo = {}
            for entry in info.splitlines():
                entry = entry.strip()
                for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                    if entry.startswith(key + ":"):
                        geo[key] = int(entry.split(":")[1])
            found.append((wid, geo["Absolute upper-left X"], geo["Absolute upper-left Y"],
                          geo["Width"], geo["Height"]))
        return found

    def window_ids(self):
        return {w[0] for w in self.viewable_windows()}

    def new_windows(self, known):
        return [w for w in self.viewable_windows() if w[0] not in known]

    def wait_new_window(self, known, timeout=3, what="a new window"):
        return poll(lambda: self.new_windows(known), timeout, what=what)[0]

    def expect_no_new_window(self, known, what, wait=0.6):
        """Fails if a window appears within wait seconds: a fixed wait, as nothing is the answer."""
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            extra = self.new_windows(known)
            check(not extra, f"{what}, yet a window appeared: {extra}")
            time.sleep(0.05)

    def window_under(self, x, y):
        """The top-level window the X server gives the pointer to at x, y, shapes considered."""
        self.move(x, y)
        out = self.x("xdotool", "getmouselocation", "--shell")
        fields = dict(line.split("=", 1) for line in out.split())
        return hex(int(fields["WINDOW"]))

    # Input, with the pauses of a hand

    def _xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def move(self, x, y):
        self._xdo("mousemove", x, y)
        time.sleep(HAND_PAUSE)

    def press(self, x, y, button=1):
        self.move(x, y)
        self._xdo("mousedown", button)
        time.sleep(HAND_PAUSE)

    def release(self, button=1):
        self._xdo("mouseup", button)
        time.sleep(HAND_PAUSE)

    def click(self, x, y, button=1):
        self.press(x, y, button)
        self.release(button)

    def glide(self, x0, y0, x1, y1, steps=8):
        for i in range(1, steps + 1):
            self.move(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))

    def drag(self, x0, y0, x1, y1, button=1, steps=8):
        self.press(x0, y0, button)
        self.glide(x0, y0, x1, y1, steps)
        self.release(button)


# What the program shows, in screen coordinates

BLUE_START = [(48, 144), (48, 328), (48, 200), (48, 456), (48, 264), (48, 392), (112, 248),
              (48, 698), (48, 642), (48, 82), (112, 370), (48, 578), (48, 514), (112, 312),
              (112, 442)]
ORANGE_START = [(920, 248), (920, 192), (920, 360), (920, 136), (920, 416), (864, 472),
                (920, 584), (856, 352), (920, 24), (864, 408), (920, 80), (920, 640),
                (920, 472), (920, 304), (920, 528)]
SPLASH_AT = (288, 136)
TEXT_BOX = (560, 195, 216, 36)
BOARD_AT = (5, 0)
DIE_SIZE = (88, 129)
DICE_START = {"Label1": (376, 360), "Label2": (560, 360)}
BUTTON = (480, 400, 65, 57)
MINUTES_PANEL = (475, 5, 36, 27)
SECONDS_PANEL = (515, 5, 36, 27)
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
        for i, p in enumerate(BLUE_START + ORANGE_START):
            name = f"Image{i + 2}"
            self.sprites[name] = blue if i < 15 else orange
            self.pos[name] = p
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


# The about card

ABOUT_SIZE = (383, 252)
ABOUT_CENTRED = ((SCREEN_W - ABOUT_SIZE[0]) // 2, (SCREEN_H - ABOUT_SIZE[1]) // 2)
PANEL = (75, 60, 250, 120)
LABEL = (82, 193, 230, 18)
BUTTONS = {"HemisphereButton1": (330, 195, 41, 31), "HemisphereButton2": (25, 195, 41, 31)}
CHILDREN = [PANEL, LABEL, *BUTTONS.values()]
WHITE = (255, 255, 255)
FRAMES = 5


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


def require_tools(tools):
    """Ends the script at once if a tool it needs is missing."""
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        sys.exit(f"FAIL: missing {', '.join(missing)} (scripts/test installs them)")


def run_in(open_session, scenario, where):
    """Runs scenario(session) in the session open_session() makes and tears down, and ends the
    script with PASS or with FAIL and status 1; where is the folder of its screenshots and logs.
    Anything else the session raises (such as a compositor that cannot start) passes on."""
    # A polite stop from the test runner still tears the session down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))
    began = time.monotonic()
    try:
        with open_session() as session:
            try:
                scenario(session)
            except CheckFailed:
                if session.program_alive():
                    try:
                        session.screenshot(save="failure")
                    except (CheckFailed, subprocess.SubprocessError):
                        pass
                raise
            check(not session.failures, f"{len(session.failures)} step(s) failed, see above")
    except CheckFailed as failure:
        log(f"FAIL: {failure}")
        log(f"(screenshots and logs in {where})")
        sys.exit(1)
    log(f"PASS ({time.monotonic() - began:.1f} s)")


def run(scenario, name=None, **session_args):
    """Runs scenario(session) from a script's command line: binary, assets folder, output folder.
    session_args (screen, scale) set up the X server and the program's scale."""
    if len(sys.argv) < 4:
        sys.exit(f"usage: {sys.argv[0]} <program> <assets> <output folder> [...]")
    binary, assets, outdir = sys.argv[1:4]
    name = name or os.path.splitext(os.path.basename(sys.argv[0]))[0]
    require_tools(TOOLS)
    run_in(lambda: Session(binary, assets, outdir, name, **session_args), scenario,
           os.path.join(outdir, name))

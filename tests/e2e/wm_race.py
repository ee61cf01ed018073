"""The window manager changing under the program on a busy machine, in several sessions at once,
the screen read as fast as it can be right after each change.

Each session changes its window manager two and a half seconds into the splash (replaced, quit or
killed, and for the last two a new one started a second later), then again once the board is
in front. Until the handover every screen read must show the splash, and after it every one
must show the board: a window that the player is not meant to see never comes up in front,
not even for one read. A spinning process per processor keeps the machine busy around each
change, as a player's machine may be.

Arguments: program, assets folder, output folder, the screen reader (screen_reads), and
optionally how many rounds of sessions.
"""

import os
import signal
import struct
import subprocess
import sys
import threading
import time

from harness import Board, CheckFailed, check, log
from desktop_changes import SPLASH_S, DesktopSession

SESSIONS = ("replaced", "quit", "killed", "replaced")
# How long after a change the screen is watched.
WATCH_S = 1.0
# When the first change comes, well into the splash.
CHANGE_S = 2.5
# How long the window meant to be in front may be off the screen while a window manager takes it.
MISSING_S = 1.5
READER = None


class Shot:
    """One read of the screen: 32-bit pixels in the X server's order, blue first."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = 4 * (y * self.width + x)
        return self.data[i + 2], self.data[i + 1], self.data[i]

    def points(self, x, y, w, h, pred):
        return [(c, r) for r in range(max(y, 0), min(y + h, self.height))
                for c in range(max(x, 0), min(x + w, self.width)) if pred(self.pixel(c, r))]

    def save_ppm(self, path):
        rgb = bytearray(self.width * self.height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = self.data[2::4], self.data[1::4], self.data[0::4]
        with open(path, "wb") as f:
            f.write(f"P6 {self.width} {self.height} 255\n".encode() + bytes(rgb))


class Watch:
    """Reads the screen for the given seconds from the moment it is entered, while the
    scenario goes on; shots are every read, with the time after start it was asked for."""

    def __init__(self, s, seconds):
        self.s, self.seconds = s, seconds

    def __enter__(self):
        self.proc = subprocess.Popen([READER, str(self.seconds)], env=self.s.env,
                                     stdout=subprocess.PIPE)
        self.out = []
        self.reader = threading.Thread(target=lambda: self.out.append(self.proc.stdout.read()))
        self.reader.start()
        return self

    def __exit__(self, *_):
        self.reader.join(self.seconds + 30)
        self.proc.wait()
        out = self.out[0] if self.out else b""
        self.shots, pos = [], 0
        while pos + 16 <= len(out):
            at, width, height = struct.unpack_from("=dII", out, pos)
            pos += 16
            size = width * height * 4
            self.shots.append((at - self.s.started, Shot(width, height, memoryview(out)[pos:pos + size])))
            pos += size
        check(self.shots and self.proc.returncode == 0, "the screen could not be read")


class Busy:
    """This session's share of one spinning process per processor, while it is entered."""

    def __enter__(self):
        cpus = len(os.sched_getaffinity(0))
        self.procs = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
                      for _ in range(-(-cpus // len(SESSIONS)))]
        return self

    def __exit__(self, *_):
        for p in self.procs:
            p.kill()
            p.wait()


def change(s, how):
    if how == "replaced":
        s.start_openbox(replace=True)
    else:
        s.end_window_manager(signal.SIGTERM if how == "quit" else signal.SIGKILL)


def shown(board, shot):
    """Which of the program's full-screen windows the screen shows, if either."""
    if board.splash_problem(shot) is None:
        return "splash"
    return "board" if board.shows(shot) else None


def check_reads(s, shots, board, meant, what):
    """Fails at the first read that shows the other window in front, or when the meant one is
    missing for longer than a window manager's hand-over of a window takes. While a new window
    manager puts a window into a frame of its own, the window is off the screen for a moment,
    and the screen shows what lies under every window; that is counted and told."""
    missing_since, missing = None, 0
    for at, shot in shots:
        seen = shown(board, shot)
        if seen == meant:
            missing_since = None
            continue
        wrong = seen is not None
        missing += not wrong
        if missing_since is None:
            missing_since = at
        if wrong or at - missing_since > MISSING_S:
            path = os.path.join(s.outdir, f"wrong-{at:.2f}.ppm")
            shot.save_ppm(path)
            check(False, f"{at:.2f} s after start, {what}: " +
                  (f"the {seen} is in front of the {meant}" if wrong else
                   f"neither window shows since {missing_since:.2f} s") + f" (the screen is in {path})")
    log(f"{len(shots)} reads {what}: the {meant} in front in all but {missing}, which showed "
        "neither window")


def changes(s, how):
    """The window manager changed, and for one that is gone, a new one started: every read of
    the screen from just before each change until a while after it."""
    shots = []
    with Busy():
        with Watch(s, WATCH_S) as w:
            change(s, how)
        shots += w.shots
        if how != "replaced":
            with Watch(s, WATCH_S) as w:
                s.start_openbox()
            shots += w.shots
    return shots


def scenario(s, how):
    board = Board(s)
    s.start_program()
    board.wait_splash(s)
    while s.elapsed() < CHANGE_S:
        time.sleep(0.01)
    shots = changes(s, how)
    check(shots[-1][0] < SPLASH_S - 0.2, f"the splash's watch ran until {shots[-1][0]:.2f} s, into "
                                         "the handover: the machine is too slow for this run")
    check_reads(s, shots, board, "splash", f"after the window manager {how} during the splash")
    board.wait_board(s)
    log(f"the board in front {s.elapsed():.2f} s after start")
    check_reads(s, changes(s, how), board, "board", f"after the window manager {how} with the board in front")


def one(binary, assets, outdir, name, how, failures):
    try:
        with DesktopSession(binary, assets, outdir, name, screen=(1280, 1024), wm=True) as s:
            scenario(s, how)
            s.check_program_alive()
    except CheckFailed as failure:
        failures.append(f"{name}: {failure}")
        log(f"FAIL {name}: {failure}")


def main():
    global READER
    if len(sys.argv) < 5:
        sys.exit(f"usage: {sys.argv[0]} <program> <assets> <output folder> <screen reader> [rounds]")
    binary, assets, outdir, READER = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))
    outdir = os.path.join(outdir, "wm_race")
    failures = []
    runs = 0
    for r in range(rounds):
        threads = [threading.Thread(target=one, args=(binary, assets, outdir, f"{r}-{i}-{how}", how,
                                                      failures))
                   for i, how in enumerate(SESSIONS)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        runs += len(threads)
    if failures:
        log(f"FAIL: {len(failures)} of {runs} runs saw the wrong window in front")
        sys.exit(1)
    log(f"PASS: {runs} of {runs} runs")


if __name__ == "__main__":
    main()

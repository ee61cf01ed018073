"""The window manager changing under the program on a busy machine, in several sessions at once,
the screen read as fast as it can be from just before each change.

Each session changes its window manager well into the splash (replaced, quit or killed, and for
the last two a new one started after it), then again once the board is in front. Until the
handover no read may show the board, and after it none may show the splash: a window that the
player is not meant to see never comes up in front, not even for one read. A spinning process
per processor, shared among the sessions, keeps the machine busy around each change, as a
player's machine may be.

Arguments: program, assets folder, output folder, and how many rounds of sessions to run.
"""

import os
import signal
import subprocess
import sys
import threading
import time

from models import SPLASH_S, Board
from pixels import XScreen
from runner import CheckFailed, arguments, check, log, run_in
from xserver import Sessions

CHANGES = ("replaced", "quit", "killed", "replaced")
# How long after a change the screen is watched.
WATCH_S = 1.0
# When the first change comes, well into the splash.
CHANGE_S = 2.5
# How long the window meant to be in front may be off the screen while a window manager takes it.
MISSING_S = 1.5


class Watch:
    """Reads the screen for the given seconds from the moment it is entered, or until the
    program's time `until` if that comes first, on a connection and a thread of its own, while
    the scenario goes on; shots are every read, with the time after the program's start it was
    asked for."""

    def __init__(self, s, seconds, until=None):
        self.s, self.seconds, self.until, self.shots = s, seconds, until, []

    def __enter__(self):
        self.screen = XScreen(self.s.display)
        self.thread = threading.Thread(target=self._read)
        self.thread.start()
        return self

    def _read(self):
        end = time.monotonic() + self.seconds
        while time.monotonic() < end:
            at = self.s.elapsed()
            if self.until is not None and at >= self.until:
                break
            self.shots.append((at, self.screen.grab()))

    def __exit__(self, *_):
        self.thread.join()
        self.screen.close()
        check(self.shots or self.until is not None, "the screen could not be read")


class Busy:
    """This session's share of one spinning process per processor, while it is entered."""

    def __enter__(self):
        cpus = len(os.sched_getaffinity(0))
        # Each in a session of its own, as a program is: where the kernel shares the processors
        # between sessions first, spinners in one session would count as one.
        self.procs = [subprocess.Popen([sys.executable, "-c", "while True: pass"], start_new_session=True)
                      for _ in range(-(-cpus // len(CHANGES)))]
        return self

    def __exit__(self, *_):
        for p in self.procs:
            p.kill()
            p.wait()


def change(s, how):
    if how == "replaced":
        s.replace_wm()
    else:
        s.end_wm(signal.SIGTERM if how == "quit" else signal.SIGKILL)


def changes(s, how, until=None):
    """The window manager changed, and for one that is gone, a new one started: every read of
    the screen from just before each change until a while after it, or until the program's time
    `until`."""
    shots = []
    with Busy():
        with Watch(s, WATCH_S, until) as w:
            change(s, how)
        shots += w.shots
        if how != "replaced":
            with Watch(s, WATCH_S, until) as w:
                s.start_wm()
            shots += w.shots
    return shots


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
            s.save(shot, f"wrong-{at:.2f}")
            check(False, f"{at:.2f} s after start, {what}: " +
                  (f"the {seen} is in front of the {meant}" if wrong else
                   f"neither window shows since {missing_since:.2f} s"))
    log(f"{s.name}: {len(shots)} reads {what}: the {meant} in front in all but {missing}, which "
        "showed neither window")


def session(s, how):
    board = Board(s)
    s.start_program()
    board.wait_splash(s)
    while s.elapsed() < CHANGE_S:
        time.sleep(0.01)
    # The splash is watched until just before the handover, however long the changes take.
    shots = changes(s, how, until=SPLASH_S - 0.2)
    if shots:
        check_reads(s, shots, board, "splash", f"after the window manager {how} during the splash")
    else:
        log(f"{s.name}: the splash came too late to watch it before the handover")
    board.wait_board(s)
    log(f"{s.name}: the board in front {s.elapsed():.2f} s after start")
    check_reads(s, changes(s, how), board, "board", f"after the window manager {how} with the board in front")
    s.check_program_alive()


def scenario(group):
    threads = []
    for s, how in zip(group, CHANGES):
        def one(s=s, how=how):
            try:
                session(s, how)
            except CheckFailed as failure:
                log(f"FAIL {s.name}: {failure}")
                group.failures.append(f"{s.name}: {failure}")
        threads.append(threading.Thread(target=one))
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def main():
    binary, assets, outdir, rounds = arguments([("rounds", None)])
    outdir = os.path.join(outdir, "wm_race")
    failures = 0
    for r in range(int(rounds)):
        group = None

        def open_round(r=r):
            nonlocal group
            group = Sessions(len(CHANGES), outdir, f"round{r + 1}", binary=binary, assets=assets)
            return group

        try:
            run_in(open_round, scenario, outdir)
        except SystemExit as end:
            if end.code:
                failures += 1
    check_all = f"{failures} of {rounds} rounds saw the wrong window in front"
    if failures:
        sys.exit(f"FAIL: {check_all}")
    log(f"PASS: {int(rounds) * len(CHANGES)} of {int(rounds) * len(CHANGES)} runs")


if __name__ == "__main__":
    main()

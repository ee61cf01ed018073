"""A private X server (Xvfb) with a window manager (openbox) that a run may start, replace,
quit or kill, and the program on it; the means to read its screen and its windows and to
drive it with input.

    with XSession(outdir, "name", screen=(1280, 1024)) as s:     # Xvfb and openbox
        s.start_program(binary)
        shot = s.screenshot()            # through ImageMagick, as the tests compare it
        fast = s.screen().grab()         # straight from the server, many times a second
        s.replace_wm(); s.end_wm(signal.SIGTERM); s.end_wm(signal.SIGKILL)
        frames = s.watch(2.0, interval=0.02)   # [(seconds since the start, Image)...]

Several sessions may be open at once: each has its own server, whose number the server picks
itself (-displayfd), its own folders and its own processes.

    run_in(lambda: Sessions(4, outdir, "race", binary=binary, assets=assets), scenario)
    # scenario(group): group.sessions is the list, each an XSession as above"""

import contextlib
import os
import signal
import subprocess
import sys
import time

from hands import Hands, XTest
from pixels import XScreen, from_x
from procs import Processes
from runner import CheckFailed, arguments, check, independently, poll, require_tools, run_in
from xwindows import XWindows

SCREEN = (1280, 1024)
# What a desktop session around the tests may have set that would change how the program
# comes up: its scale, its theme, another display server.
SCRUBBED = ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
            "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
            "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "DBUS_SESSION_BUS_ADDRESS",
            "XDG_SESSION_TYPE")


def scrubbed_env(base, home, keep=(), **values):
    """base without what a desktop session sets (but for the names in keep), with a private
    home, configuration and runtime folder below home, and values on top."""
    env = {k: v for k, v in base.items() if k not in SCRUBBED or k in keep}
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, "config"))
    env.update(values)
    return env


def start_xvfb(procs, size=SCREEN, logname="xvfb.log", depth=24, extra=(), timeout=15):
    """Starts Xvfb as one of procs' processes and returns its display, which it names itself,
    so that servers side by side never meet on one; extra are more arguments."""
    read_end, write_end = os.pipe()
    try:
        procs.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                     f"{size[0]}x{size[1]}x{depth}", "-nolisten", "tcp", "-noreset", *extra],
                    logname, pass_fds=(write_end,))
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
                raise CheckFailed(f"Xvfb exited before reporting its display: "
                                  f"{procs.log_tail(logname)}")
            number += chunk
    finally:
        os.close(read_end)
    return ":" + number.decode().strip()


def start_session_bus(procs, env, logname="dbus.log"):
    """A session bus, as a desktop session has one; returns its address."""
    procs.spawn(["dbus-daemon", "--session", "--nofork", "--print-address"], logname, env=env)

    def address():
        with open(procs.path(logname)) as f:
            line = f.readline().strip()
        return line if line.startswith("unix:") else None

    return poll(address, 10, what="the session bus")


class XSession(Processes):
    """Xvfb with openbox (unless wm is False) and, once started, the program.

    screen is the server's size in its own pixels; scale is the program's QT_SCALE_FACTOR,
    so the program sees a screen of screen / scale logical pixels. prepare(session) runs
    after the server is up and before any window manager or program reads it (to set up
    monitors, say)."""

    def __init__(self, outdir, name, screen=SCREEN, scale=1, wm=True, prepare=None,
                 binary=None, assets=None, depth=24, bus=False):
        super().__init__(outdir, name)
        self.screen_w, self.screen_h = screen
        self.scale = scale
        self.wm = wm
        self.prepare = prepare
        self.binary = binary
        self.assets = assets
        self.depth = depth
        self.bus = bus
        self.display = None
        self.window_managers = []
        self._screen = None
        self.started = None

    def setup(self):
        self.display = start_xvfb(self, (self.screen_w, self.screen_h), depth=self.depth)
        self.env = scrubbed_env(self.env, self.tmp, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                                QT_SCALE_FACTOR=str(self.scale))
        if self.bus:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self, self.env)
        self.windows = XWindows(self.env)
        self.hands = Hands(XTest(self.env))
        if self.prepare:
            self.prepare(self)
        if self.wm:
            self.start_wm()

    def close(self):
        if self._screen:
            self._screen.close()
            self._screen = None
        super().close()

    # The window manager

    def wm_check(self):
        return self.windows.wm_check()

    def start_wm(self, replace=False, timeout=15):
        """Starts openbox, or with replace one that takes over from the one running, and waits
        until it manages the screen; returns its process."""
        before = self.wm_check()
        n = len(self.window_managers) + 1
        logname = "openbox.log" if n == 1 else f"openbox-{n}.log"
        proc = self.spawn(["openbox", "--sm-disable", *(["--replace"] if replace else [])],
                          logname)
        self.window_managers.append(proc)
        what = "to take over from the one running" if replace else "to manage the screen"
        poll(lambda: (lambda now: now and now != before)(self.wm_check()), timeout,
             what=f"openbox {what}")
        return proc

    def replace_wm(self):
        return self.start_wm(replace=True)

    def end_wm(self, sig=signal.SIGTERM, wait=True):
        """Ends the window manager for good: SIGTERM lets it hand its windows back as it quits,
        SIGKILL leaves that to the X server. With wait, returns once it is gone."""
        for proc in self.window_managers:
            if proc.poll() is None:
                os.killpg(proc.pid, sig)
                proc.wait(timeout=5)
        if wait:
            poll(lambda: self.wm_check() is None, 5, what="the window manager to be gone")

    # The program

    def start_program(self, binary=None, args=(), wrapper=(), env=None):
        """Starts the program (under wrapper, such as strace, if given) and returns the time it
        was started, which elapsed() counts from."""
        self.started = time.monotonic()
        self.program = self.spawn([*wrapper, binary or self.binary, *args], "program.log",
                                  env=env)
        return self.started

    def program_log(self):
        return self.program_output()

    # Reading the screen

    def screenshot(self, save=None):
        self.check_program_alive()
        shot = from_x(self.env)
        if save:
            self.save(shot, save)
        return shot

    def screen(self):
        """The fast reader of this server's screen, opened on first use."""
        if self._screen is None:
            self._screen = XScreen(self.display)
        return self._screen

    # The server's windows and the run's input, by their own names

    def x(self, *args):
        return self.windows.x(*args)

    def xrandr(self, *args):
        r = subprocess.run(["xrandr", *args], env=self.env, capture_output=True, text=True)
        check(r.returncode == 0, f"xrandr {' '.join(args)} failed: {r.stderr.strip()}")
        return r.stdout

    def viewable_windows(self):
        return self.windows.viewable_windows()

    def window_ids(self):
        return self.windows.window_ids()

    def new_windows(self, known):
        return self.windows.new_windows(known)

    def windows_covering(self, rect):
        return self.windows.windows_covering(rect)

    def wait_new_window(self, known, timeout=3, what="a new window"):
        return poll(lambda: self.new_windows(known), timeout, what=what)[0]

    def expect_no_new_window(self, known, what, wait=0.6):
        """Fails if a window appears within wait seconds: a fixed wait, as nothing is the answer."""
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            extra = self.new_windows(known)
            check(not extra, f"{what}, yet a window appeared: {extra}")
            time.sleep(0.05)

    def watch(self, seconds, interval=0.02, rect=None):
        """Reads the screen (or rect of it) straight from the server every interval seconds for
        the given time; returns the readings as (seconds since the program started, Image)."""
        readings = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            at = self.elapsed() if self.started else 0.0
            readings.append((at, self.screen().grab(rect)))
            time.sleep(interval)
        return readings

    def window_under(self, x, y):
        """The top-level window the X server gives the pointer to at x, y, shapes considered."""
        self.hands.move(x, y)
        return self.hands.pointer.window_under_pointer()

    def __getattr__(self, name):
        # The input vocabulary (move, press, click, drag, touch...) is the session's own.
        hands = self.__dict__.get("hands")
        if hands is not None and hasattr(hands, name):
            return getattr(hands, name)
        raise AttributeError(name)


class Sessions:
    """count XSessions side by side (named name-1, name-2...), opened together and all torn
    down together however the run ends; session_args are each one's."""

    def __init__(self, count, outdir, name, **session_args):
        self.count = count
        self.outdir = outdir
        self.name = name
        self.session_args = session_args
        self.sessions = []
        self.failures = []
        self._stack = contextlib.ExitStack()

    def __enter__(self):
        try:
            for i in range(self.count):
                self.sessions.append(self._stack.enter_context(
                    XSession(self.outdir, f"{self.name}-{i + 1}", **self.session_args)))
        except BaseException:
            self._stack.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        self._stack.close()
        return False

    def __iter__(self):
        return iter(self.sessions)

    def program_alive(self):
        return False

    def independently(self, step, *args):
        return independently(self, step, *args)


TOOLS = ["Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import", "convert"]


def run(scenario=None, name=None, cases=None, prefix="", **session_args):
    """Runs scenario(session) from a script's command line: program, assets folder, output
    folder; session_args (screen, scale, wm, prepare, bus) set up the session. With cases,
    a fourth argument names the case, which cases maps to its scenario and session_args; the
    run is then named prefix and the case."""
    if cases:
        binary, assets, outdir, case = arguments([("case", list(cases))])
        scenario, session_args = cases[case]
        name = prefix + case
    else:
        binary, assets, outdir = arguments()
    name = name or os.path.splitext(os.path.basename(sys.argv[0]))[0]
    require_tools(TOOLS)
    run_in(lambda: XSession(outdir, name, binary=binary, assets=assets, **session_args),
           scenario, os.path.join(outdir, name))

"""Runs the real program under a headless Wayland compositor, through its XWayland or on
Wayland itself, and gives the means to watch and drive it there.

The compositor runs in a private runtime folder with its own socket, so runs never meet.
Under XWayland the program's windows are X windows: the window manager's stacking list says
which lies in front, xdotool drives the pointer and each window's contents can be read back.

The screen is read as each compositor shows it, never from XWayland's root window, which holds
no pixels of its own in any of them (reading it fails):
- weston (started with --debug) through its screenshooter;
- weston nested on its X11 backend in a private Xvfb: from that Xvfb's root window, which holds
  the compositor's output window, pointer included;
- mutter through its ScreenCast D-Bus API: a pipewire daemon runs in the compositor's session
  and the stream's frames are written to files as they come. The cast belongs to a session of
  its RemoteDesktop API (hands.py), which also puts fingers on the screen, and on Wayland
  itself drives the pointer;
- kwin through its screenshot D-Bus API on the compositor's own session bus.
weston's headless backend has no seat, so nothing can drive it (and XWayland fails on input
sent through XTest there); the nested weston's seat follows the Xvfb's pointer, which reaches
Wayland clients as well as XWayland's. On Wayland itself kwin takes no input from here.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

from hands import Hands, RemoteDesktop, XTest
from pixels import Image, from_x
from procs import Processes
from runner import CheckFailed, Skip, check, poll, require_tools, run_in
from xserver import SCREEN, scrubbed_env, start_xvfb
from xwindows import XWindows

SCREEN_W, SCREEN_H = SCREEN
START_TIMEOUT = 20


class CompositorPointer(XTest):
    """XTest input into the X server whose pointer reaches the compositor's seat, steered to
    where the compositor's own pointer must go."""

    # A compositor passes the pointer on in its own time: a press sent at once after the move
    # to a window may reach it before the window has the pointer.
    SETTLE_S = 0.15

    def __init__(self, desktop, env):
        super().__init__(env)
        self.desktop = desktop

    def xdotool(self, *args):
        super().xdotool(*args)
        time.sleep(0.03)

    def move(self, x, y):
        d = self.desktop
        if d.compositor == "weston_nested":
            # The nested weston may take the first move after a rest for where the pointer
            # already was, and every later place then comes out shifted by that move. A first
            # move to the origin makes that shift nothing.
            self.xdotool("mousemove", 0, 0)
        else:
            # A window learns of the pointer from a move over it; the last one lands in place.
            self.xdotool("mousemove", x + 1, y + 1)
            time.sleep(self.SETTLE_S)
        self.xdotool("mousemove", x, y)
        if not (d.compositor == "weston_nested" and d.xwayland):
            return
        # Through XWayland the place is read back and the pointer steered until it is right.
        seen = XTest(d.env)
        for _ in range(12):
            # XWayland hears of a move a moment after the compositor; reading too soon would
            # steer twice for one error.
            time.sleep(0.15)
            px, py = seen.pointer()
            if (px, py) == (x, y):
                return
            vx, vy = self.pointer()
            self.xdotool("mousemove", min(max(vx + x - px, 0), SCREEN_W - 1),
                         min(max(vy + y - py, 0), SCREEN_H - 1))
        raise CheckFailed(f"XWayland's pointer could not be brought to {x},{y}: it is at "
                          f"{seen.pointer()}")

    def step(self, x, y, dx, dy):
        # With the button down the steps are passed on whole; a window moved by the drag would
        # make steering by the pointer's place run after it.
        if self.desktop.compositor == "weston_nested":
            self.xdotool("mousemove_relative", "--", dx, dy)
        else:
            self.xdotool("mousemove", x, y)


class Desktop(Processes):
    """One compositor with the program in it."""

    def __init__(self, compositor, xwayland, outdir, name):
        super().__init__(outdir, name, prefix="tabula-desktop-")
        self.scale = 1
        self.screen_w, self.screen_h = SCREEN
        self.compositor = compositor
        self.xwayland = xwayland
        self.socket = f"tabula-{os.getpid()}"
        # The X display whose pointer drives the compositor's seat, where there is one.
        self.input_env = None
        # The compositor's own session bus, where it offers its screen there.
        self.bus_env = None
        self.frames = None
        # Mutter's remote-desktop session, which sends touch, and on Wayland itself the pointer.
        self.remote = None
        self.env = scrubbed_env(self.env, self.tmp, XDG_SESSION_TYPE="wayland")
        self.runtime = self.env["XDG_RUNTIME_DIR"]
        self.windows = XWindows(self.env)
        self.hands = None

    # Setting up and tearing down

    def setup(self):
        getattr(self, "_start_" + self.compositor)()
        self.hands = self._hands()

    def _hands(self):
        """Input where the compositor's seat can be driven: mutter's remote-desktop session on
        Wayland itself, else XTest into the X server whose pointer reaches the seat."""
        if self.remote is not None and not self.xwayland:
            pointer = self.remote
        else:
            pointer = CompositorPointer(self, self.input_env or self.env)
        return Hands(pointer, fingers=self.remote, pause=0.03, settle=CompositorPointer.SETTLE_S)

    def _spawn(self, args, logname, env=None, errname=None, **kw):
        return self.spawn(args, logname, errname=errname, env=env or self.env, cwd=self.tmp, **kw)

    def _wait_started(self, proc, logname, probe, what):
        deadline = time.monotonic() + START_TIMEOUT
        while True:
            if proc.poll() is not None:
                raise Skip(f"{what} exited at once (code {proc.returncode}): "
                           f"{self.log_tail(logname)}")
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Skip(f"{what} did not come up within {START_TIMEOUT} s: "
                           f"{self.log_tail(logname)}")
            time.sleep(0.1)

    def _wayland_up(self):
        return os.path.exists(os.path.join(self.runtime, self.socket))

    def _use_display(self, display, xauthority=None):
        self.env["DISPLAY"] = display
        if xauthority:
            self.env["XAUTHORITY"] = xauthority
        self.env["WAYLAND_DISPLAY"] = self.socket

        # A client makes the compositor start its X server when that is started on demand.
        def answers():
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               capture_output=True, text=True, timeout=10)
            return "window id" in r.stdout

        poll(answers, START_TIMEOUT, interval=0.2, what=f"the window manager on {display}")

    def _reporter(self):
        """A command for the compositor to start, which writes down where its X server and its
        session bus are."""
        where = os.path.join(self.tmp, "x-display")
        script = os.path.join(self.tmp, "report-display")
        with open(script, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n%s\\n%s\\n" "$DISPLAY" "$XAUTHORITY" '
                    f'"$DBUS_SESSION_BUS_ADDRESS" > {where}.part\n'
                    f'mv {where}.part {where}\nexec sleep 3600\n')
        os.chmod(script, 0o755)
        return where, [script]

    def _wait_reported(self, proc, logname, where, what):
        def reported():
            if not os.path.exists(where):
                return None
            return (open(where).read().split("\n") + ["", "", ""])[:3]

        display, xauthority, bus = self._wait_started(proc, logname, reported, what)
        if bus:
            self.bus_env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=bus)
        if self.xwayland:
            check(display, f"{what} was not started")
            self._use_display(display, xauthority or None)

    def _start_weston(self):
        if not shutil.which("weston"):
            raise Skip("weston is not installed")
        self._run_weston("headless-backend.so", self.env)

    def _run_weston(self, backend, env):
        args = ["weston", f"--backend={backend}", "--use-pixman",
                f"--width={SCREEN_W}", f"--height={SCREEN_H}", f"--socket={self.socket}",
                "--idle-time=0", "--debug", "--log=" + self.path("weston.log")]
        if self.xwayland:
            args.append("--xwayland")
        proc = self._spawn(args, "weston.out", env=env)
        self._wait_started(proc, "weston.out", self._wayland_up, "weston")
        self.env["WAYLAND_DISPLAY"] = self.socket
        if self.xwayland:
            self._use_display(self._wait_started(proc, "weston.out", self._weston_display,
                                                 "weston's X server"))
        # The shell draws its background and panel a moment after the socket opens.
        time.sleep(1.0)

    def _start_weston_nested(self):
        if not shutil.which("weston") or not shutil.which("Xvfb"):
            raise Skip("weston or Xvfb is not installed")
        try:
            display = start_xvfb(self, SCREEN)
        except CheckFailed as failure:
            raise Skip(str(failure)) from None
        self.input_env = dict(self.env, DISPLAY=display)
        self.input_env.pop("WAYLAND_DISPLAY", None)
        self._run_weston("x11-backend.so", self.input_env)
        # The output's window lies at the origin of the Xvfb screen; the pointer starts away
        # from the program's windows.
        XTest(self.input_env).xdotool("mousemove", SCREEN_W - 1, SCREEN_H - 1)

    def _weston_display(self):
        for line in self.log_tail("weston.log", 100000).splitlines():
            if "xserver listening on display" in line:
                return line.split()[-1]
        return None

    def _start_mutter(self):
        for tool in ("mutter", "dbus-run-session"):
            if not shutil.which(tool):
                raise Skip(f"{tool} is not installed")
        # The screen is cast through pipewire, which mutter finds in the runtime folder.
        pipewire = self._spawn(["pipewire"], "pipewire.log")
        self._wait_started(pipewire, "pipewire.log",
                           lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")),
                           "pipewire")
        where, report = self._reporter()
        args = ["dbus-run-session", "--", "mutter", "--headless", "--wayland",
                "--virtual-monitor", f"{SCREEN_W}x{SCREEN_H}", f"--wayland-display={self.socket}"]
        if not self.xwayland:
            args.append("--no-x11")
        # Mutter tells the programs it starts where its X server and its bus are.
        proc = self._spawn(args + ["--"] + report, "mutter.log")
        self._wait_started(proc, "mutter.log", self._wayland_up, "mutter")
        self.env["WAYLAND_DISPLAY"] = self.socket
        self._wait_reported(proc, "mutter.log", where, "mutter's X server")
        check(self.bus_env, "mutter's session bus was not reported")
        self._start_screencast()

    def _start_screencast(self):
        """Casts mutter's monitor into files, one per frame, the newest of them the screen, and
        opens the remote-desktop session that sends it input."""
        self.remote = RemoteDesktop(self, self.bus_env["DBUS_SESSION_BUS_ADDRESS"], self.env,
                                    START_TIMEOUT)
        node = self.remote.node
        self.frames = os.path.join(self.tmp, "frames")
        os.mkdir(self.frames)
        self._spawn(["gst-launch-1.0", "-q", "pipewiresrc", f"path={node}", "always-copy=true",
                     "!", "videoconvert", "!", "video/x-raw,format=RGB", "!", "multifilesink",
                     "location=" + os.path.join(self.frames, "%06d.rgb"), "max-files=4"],
                    "gst.log")

        # No session manager runs to link the stream to its reader, so it is linked here.
        def reader_port():
            ports = subprocess.run(["pw-link", "-i"], env=self.env, capture_output=True,
                                   text=True, timeout=10).stdout.split()
            return next((p for p in ports if p.startswith("gst-launch")), None)

        port = poll(reader_port, START_TIMEOUT, interval=0.1, what="the stream's reader")
        outputs = subprocess.run(["pw-link", "-o"], env=self.env, capture_output=True, text=True,
                                 timeout=10).stdout.split()
        source = next((p for p in outputs if p.startswith("mutter")), None)
        check(source, f"mutter's stream has no pipewire port: {outputs}")
        subprocess.run(["pw-link", source, port], env=self.env, check=True, capture_output=True,
                       timeout=10)
        poll(self._newest_frame, START_TIMEOUT, interval=0.1, what="the first frame of the cast")
        # The first touch of a new remote-desktop session never arrives: one is spent here, on
        # the empty desktop.
        Hands(self.remote, fingers=self.remote).tap(SCREEN_W - 5, SCREEN_H - 5)

    def _newest_frame(self):
        size = SCREEN_W * SCREEN_H * 3
        for path in sorted(glob.glob(os.path.join(self.frames, "*.rgb")), reverse=True):
            try:
                if os.path.getsize(path) == size:
                    with open(path, "rb") as f:
                        data = f.read()
                    if len(data) == size:
                        return Image(SCREEN_W, SCREEN_H, data)
            except OSError:
                # The file was replaced by a newer frame while it was read.
                pass
        return None

    def _start_kwin(self):
        binary = shutil.which("kwin_wayland")
        if not binary:
            raise Skip("kwin_wayland is not installed")
        # Its file capability cannot be granted in some containers, where exec then fails; a
        # copy without it runs the same program.
        try:
            runs = subprocess.run([binary, "--version"], capture_output=True, env=self.env,
                                  timeout=20).returncode == 0
        except PermissionError:
            runs = False
        if not runs:
            copy = os.path.join(self.tmp, "kwin_wayland")
            shutil.copy(binary, copy)
            binary = copy
        # KWin tells the programs it starts where its X server and its bus are. It offers its
        # screen on that bus only to programs it knows unless told otherwise, and writes the
        # pictures into TMPDIR.
        where, report = self._reporter()
        args = ["dbus-run-session", "--", binary, "--virtual", "--width", str(SCREEN_W),
                "--height", str(SCREEN_H), "--socket", self.socket, "--no-lockscreen",
                "--no-global-shortcuts"]
        if self.xwayland:
            args.append("--xwayland")
        self.shots_dir = os.path.join(self.tmp, "kwin-shots")
        os.mkdir(self.shots_dir)
        env = dict(self.env, KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1", TMPDIR=self.shots_dir)
        proc = self._spawn(args + ["--"] + report, "kwin.log", env=env)
        self._wait_started(proc, "kwin.log", self._wayland_up, "kwin_wayland")
        self.env["WAYLAND_DISPLAY"] = self.socket
        self._wait_reported(proc, "kwin.log", where, "kwin's X server")
        check(self.bus_env, "kwin's session bus was not reported")

    # The program's error output has a file of its own, apart from what it prints.
    program_errors = "program.err"

    def start_program(self, binary):
        self.started = time.monotonic()
        self.program = self._spawn([binary], "program.out", errname=self.program_errors)

    def program_stderr(self):
        return self.program_output()

    # Reading the screen

    def can_see_screen(self):
        return True

    def can_drive(self):
        """Whether input can reach the program: a seat driven from an X display, or XWayland
        where the compositor's seat has a pointer."""
        if self.input_env or self.remote:
            return True
        return self.xwayland and self.compositor != "weston"

    def can_touch(self):
        return self.remote is not None

    def screenshot(self, save=None):
        """The whole output as the compositor shows it."""
        self.check_program_alive()
        shot = getattr(self, "_shoot_" + self.compositor)()
        if save:
            self.save(shot, save)
        return shot

    def _shoot_weston(self):
        where = tempfile.mkdtemp(dir=self.tmp)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=where, check=True,
                       capture_output=True, timeout=10)
        files = glob.glob(os.path.join(where, "*.png"))
        check(files, "weston-screenshooter wrote no picture")
        shot = Image.load(files[0])
        shutil.rmtree(where, ignore_errors=True)
        return shot

    def _shoot_weston_nested(self):
        return from_x(self.input_env)

    def _shoot_mutter(self):
        return poll(self._newest_frame, 5, interval=0.05, what="a frame of mutter's screencast")

    def _shoot_kwin(self):
        r = subprocess.run(["gdbus", "call", "--session", "--dest", "org.kde.KWin",
                            "--object-path", "/Screenshot", "--method",
                            "org.kde.kwin.Screenshot.screenshotFullscreen", "false"],
                           env=self.bus_env, capture_output=True, text=True, timeout=10)
        check(r.returncode == 0 and "'" in r.stdout,
              f"kwin took no screenshot: {r.stdout.strip()} {r.stderr.strip()}")
        path = r.stdout.split("'")[1]
        try:
            return Image.load(path)
        finally:
            os.remove(path)

    # X windows, under XWayland, and input, in the session library's words

    def x(self, *args):
        return self.windows.x(*args)

    def __getattr__(self, name):
        for helper in (self.__dict__.get("hands"), self.__dict__.get("windows")):
            if helper is not None and hasattr(helper, name):
                return getattr(helper, name)
        raise AttributeError(name)


# What reading each compositor's screen takes, beside the X tools.
SCREEN_TOOLS = {"weston": ["weston-screenshooter"], "weston_nested": [],
                "mutter": ["pipewire", "pw-link", "gst-launch-1.0"], "kwin": ["gdbus"]}


def run(scenario):
    """Runs scenario(desktop, binary, assets) from the command line: compositor (weston,
    weston_nested, mutter or kwin), mode (x11 or wayland), program, assets, output folder."""
    if len(sys.argv) != 6 or sys.argv[1] not in SCREEN_TOOLS or sys.argv[2] not in ("x11", "wayland"):
        sys.exit(f"usage: {sys.argv[0]} <{'|'.join(SCREEN_TOOLS)}> <x11|wayland> <program> "
                 f"<assets> <output folder>")
    compositor, mode, binary, assets, outdir = sys.argv[1:]
    name = f"{compositor}-{mode}"
    require_tools(["xprop", "xwininfo", "xdotool", "import", "convert"] + SCREEN_TOOLS[compositor])

    class Opened(Desktop):
        def setup(self):
            try:
                super().setup()
            except Skip as why:
                raise Skip(f"{compositor} cannot run here: {why}") from None

    def open_desktop():
        desktop = Opened(compositor, mode == "x11", outdir, name)
        desktop.assets = assets
        return desktop

    run_in(open_desktop, lambda desktop: scenario(desktop, binary, assets),
           os.path.join(outdir, name))

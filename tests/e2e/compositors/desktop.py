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
  its RemoteDesktop API (remote.py), which also puts fingers on the screen, and on Wayland
  itself drives the pointer;
- kwin through its screenshot D-Bus API on the compositor's own session bus.
weston's headless backend has no seat, so nothing can drive it (and XWayland fails on input
sent through XTest there); the nested weston's seat follows the Xvfb's pointer, which reaches
Wayland clients as well as XWayland's. On Wayland itself kwin takes no input from here.
"""

import glob
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness import (SCREEN_H, SCREEN_W, CheckFailed, Image, Processes,  # noqa: E402
                     check, die_with_parent, grab_root, poll, require_tools, run_in)

# The exit code ctest reads as a skipped test.
SKIP = 77
START_TIMEOUT = 20
HERE = os.path.dirname(os.path.abspath(__file__))


class Skip(Exception):
    pass


def gi_python():
    """A Python that has GLib's introspection bindings, for the screencast's D-Bus client."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and subprocess.run([python, "-c", "from gi.repository import Gio"],
                                     capture_output=True).returncode == 0:
            return python
    return None


class Remote:
    """Mutter's remote-desktop session, kept open by remote.py, which carries out each request
    before the next is sent."""

    REPLY_S = 10

    def __init__(self, desktop, python):
        err = open(os.path.join(desktop.outdir, "remote.err"), "wb")
        try:
            self.proc = subprocess.Popen(
                [python, os.path.join(HERE, "remote.py"),
                 desktop.bus_env["DBUS_SESSION_BUS_ADDRESS"]],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, bufsize=1,
                env=desktop.env, start_new_session=True, preexec_fn=die_with_parent)
        finally:
            err.close()
        desktop.procs.append(self.proc)
        self.desktop = desktop
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.node = self._reply(START_TIMEOUT, "mutter's screencast stream")

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def _reply(self, timeout, what):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise CheckFailed(f"no answer from the remote-desktop session for {what}") from None
        check(line is not None and not line.startswith("error"),
              f"the remote-desktop session failed on {what}: "
              f"{line or self.desktop.log_tail('remote.err')}")
        return line

    def send(self, *words):
        request = " ".join(str(round(w, 2) if isinstance(w, float) else w) for w in words)
        self.proc.stdin.write(request + "\n")
        self.proc.stdin.flush()
        self._reply(self.REPLY_S, request)


class Desktop(Processes):
    """One compositor with the program in it."""

    def __init__(self, compositor, xwayland, outdir, name):
        super().__init__(outdir, name, prefix="tabula-desktop-")
        self.compositor = compositor
        self.xwayland = xwayland
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = f"tabula-{os.getpid()}"
        # The X display whose pointer drives the compositor's seat, where there is one.
        self.input_env = None
        # The compositor's own session bus, where it offers its screen there.
        self.bus_env = None
        self.frames = None
        # Mutter's remote-desktop session, which sends touch, and on Wayland itself the pointer.
        self.remote = None
        env = dict(os.environ)
        for var in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                    "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR",
                    "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(var, None)
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.tmp,
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"), XDG_SESSION_TYPE="wayland")
        self.env = env

    # Setting up and tearing down

    def _start(self):
        getattr(self, "_start_" + self.compositor)()

    def _spawn(self, args, logname, env=None, errname=None, **kw):
        return super()._spawn(args, logname, errname=errname, env=env or self.env, cwd=self.tmp,
                              **kw)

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
        logname = "weston.log"
        args = ["weston", "--backend=headless-backend.so", "--use-pixman",
                f"--width={SCREEN_W}", f"--height={SCREEN_H}", f"--socket={self.socket}",
                "--idle-time=0", "--debug", "--log=" + os.path.join(self.outdir, logname)]
        if self.xwayland:
            args.append("--xwayland")
        proc = self._spawn(args, "weston.out")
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
            display = self.start_xvfb((SCREEN_W, SCREEN_H))
        except CheckFailed as failure:
            raise Skip(str(failure)) from None
        self.input_env = dict(self.env, DISPLAY=display)
        self.input_env.pop("WAYLAND_DISPLAY", None)
        logname = "weston.log"
        args = ["weston", "--backend=x11-backend.so", "--use-pixman",
                f"--width={SCREEN_W}", f"--height={SCREEN_H}", f"--socket={self.socket}",
                "--idle-time=0", "--debug", "--log=" + os.path.join(self.outdir, logname)]
        if self.xwayland:
            args.append("--xwayland")
        proc = self._spawn(args, "weston.out", env=self.input_env)
        self._wait_started(proc, "weston.out", self._wayland_up, "weston")
        self.env["WAYLAND_DISPLAY"] = self.socket
        if self.xwayland:
            self._use_display(self._wait_started(proc, "weston.out", self._weston_display,
                                                 "weston's X server"))
        time.sleep(1.0)
        # The output's window lies at the origin of the Xvfb screen; the pointer starts away
        # from the program's windows.
        self.xdo("mousemove", SCREEN_W - 1, SCREEN_H - 1)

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
        python = gi_python()
        check(python, "no Python here has GLib's introspection bindings (python3-gi)")
        self.remote = Remote(self, python)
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
        self.tap(SCREEN_W - 5, SCREEN_H - 5)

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

    # The compositors run at scale 1 on one screen size, which the shared board model reads.
    scale = 1
    screen_w, screen_h = SCREEN_W, SCREEN_H

    def start_program(self, binary):
        env = dict(self.env)
        self.started = time.monotonic()
        self.program = self._spawn([binary], "program.out", env=env, errname="program.err")

    def program_output(self):
        return self.log_tail("program.err", 100000)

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

    def _remote_pointer(self):
        """Whether the pointer is driven through the remote-desktop session: on Wayland itself,
        where nothing else reaches the compositor's seat."""
        return self.remote is not None and not self.xwayland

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
        return grab_root(self.input_env)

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

    # X windows, under XWayland

    def x(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                              timeout=10).stdout

    def root_list(self, name):
        out = self.x("xprop", "-root", name)
        if "#" not in out:
            return []
        return [int(w.strip(), 16) for w in out.split("#", 1)[1].split(",") if w.strip()]

    def window_with_role(self, caption):
        """The program's window whose role is the caption its definition gives it ("Form1"...),
        wherever it lies in the tree. Every window is titled with the program's name."""
        for line in self.x("xwininfo", "-root", "-tree").splitlines():
            if '"Tabula"' not in line:
                continue
            wid = int(line.split()[0], 16)
            if f'"{caption}"' in self.x("xprop", "-id", hex(wid), "WM_WINDOW_ROLE"):
                return wid
        return None

    def mapped(self, wid):
        return "Map State: IsViewable" in self.x("xwininfo", "-id", hex(wid))

    def geometry(self, wid):
        geo = {}
        for entry in self.x("xwininfo", "-id", hex(wid)).splitlines():
            entry = entry.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if entry.startswith(key + ":"):
                    geo[key] = int(entry.split(":")[1])
        return (geo.get("Absolute upper-left X"), geo.get("Absolute upper-left Y"),
                geo.get("Width"), geo.get("Height"))

    def stacking(self):
        """The program's windows, bottom to top: from the window manager's stacking list where
        it keeps one, else from the order of the root's children (each a window or the frame
        holding it)."""
        listed = self.root_list("_NET_CLIENT_LIST_STACKING")
        if listed:
            return listed
        order = []
        for line in self.x("xwininfo", "-root", "-tree").splitlines():
            depth = len(line) - len(line.lstrip())
            entry = line.strip()
            if not entry.startswith("0x"):
                continue
            wid = int(entry.split()[0], 16)
            if depth == 5:
                order.append(wid)
            elif depth == 8 and order and '"' in entry:
                order[-1] = wid
        # The tree lists the top first.
        return list(reversed(order))

    def window_image(self, wid, save=None):
        """One X window's own contents, whatever lies over it."""
        self.check_program_alive()
        blob = subprocess.run(["import", "-window", hex(wid), "-depth", "8", "ppm:-"],
                              env=self.env, check=True, capture_output=True, timeout=20).stdout
        shot = Image.from_ppm(blob)
        if save:
            self.save(shot, save)
        return shot

    def viewable_sizes(self):
        """(id, x, y, width, height) of every viewable child of the root."""
        found = []
        for line in self.x("xwininfo", "-root", "-children").splitlines():
            line = line.strip()
            if line.startswith("0x"):
                wid = int(line.split()[0], 16)
                if self.mapped(wid):
                    found.append((wid, *self.geometry(wid)))
        return found

    # Input, under XWayland

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.input_env or self.env, check=True,
                       timeout=10)
        time.sleep(0.03)

    # A compositor passes the pointer on in its own time: a press sent at once after the move
    # to a window may reach it before the window has the pointer.
    SETTLE_S = 0.15

    @staticmethod
    def _pointer(env):
        out = subprocess.run(["xdotool", "getmouselocation"], env=env, capture_output=True,
                             text=True, timeout=10).stdout.split()
        fields = dict(f.split(":", 1) for f in out if ":" in f)
        return int(fields["x"]), int(fields["y"])

    def move_pointer(self, x, y):
        """Brings the pointer to (x, y) on the compositor's screen."""
        if self._remote_pointer():
            self.remote.send("move", x, y)
            time.sleep(0.03)
            return
        if self.compositor == "weston_nested":
            # The nested weston may take the first move after a rest for where the pointer
            # already was, and every later place then comes out shifted by that move. A first
            # move to the origin makes that shift nothing.
            self.xdo("mousemove", 0, 0)
        else:
            # A window learns of the pointer from a move over it; the last one lands in place.
            self.xdo("mousemove", x + 1, y + 1)
            time.sleep(self.SETTLE_S)
        self.xdo("mousemove", x, y)
        if not (self.compositor == "weston_nested" and self.xwayland):
            return
        # Through XWayland the place is read back and the pointer steered until it is right.
        for _ in range(12):
            # XWayland hears of a move a moment after the compositor; reading too soon would
            # steer twice for one error.
            time.sleep(0.15)
            px, py = self._pointer(self.env)
            if (px, py) == (x, y):
                return
            vx, vy = self._pointer(self.input_env)
            self.xdo("mousemove", min(max(vx + x - px, 0), SCREEN_W - 1),
                     min(max(vy + y - py, 0), SCREEN_H - 1))
        raise CheckFailed(f"XWayland's pointer could not be brought to {x},{y}: it is at "
                          f"{self._pointer(self.env)}")

    def point_at(self, x, y):
        self.move_pointer(x, y)
        time.sleep(self.SETTLE_S)

    # The compositor's names of the pointer's buttons, by their X numbers.
    REMOTE_BUTTONS = {1: 272, 3: 273, 2: 274}

    def button(self, button, down):
        if self._remote_pointer():
            self.remote.send("button", self.REMOTE_BUTTONS[button], int(down))
            time.sleep(0.03)
        else:
            self.xdo("mousedown" if down else "mouseup", button)

    def click(self, x, y, button=1):
        self.point_at(x, y)
        self.button(button, True)
        self.button(button, False)

    def drag(self, x0, y0, x1, y1, steps=8):
        self.point_at(x0, y0)
        self.button(1, True)
        # With the button down the steps are passed on whole; a window moved by the drag would
        # make steering by the pointer's place run after it.
        at = (x0, y0)
        for i in range(1, steps + 1):
            to = (round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))
            if self._remote_pointer():
                self.remote.send("move", *to)
            elif self.compositor == "weston_nested":
                self.xdo("mousemove_relative", "--", to[0] - at[0], to[1] - at[1])
            else:
                self.xdo("mousemove", *to)
            at = to
            time.sleep(0.02)
        time.sleep(self.SETTLE_S)
        self.button(1, False)

    # Touch, through mutter's remote-desktop session

    def touch(self, kind, x=None, y=None, slot=0):
        """One touch event: down, motion or up, of the finger in slot."""
        if kind == "up":
            self.remote.send("up", slot)
        else:
            self.remote.send(kind, slot, x, y)

    def tap(self, x, y, slot=0, hold=0.05):
        self.touch("down", x, y, slot)
        time.sleep(hold)
        self.touch("up", slot=slot)

    def finger_drag(self, x0, y0, x1, y1, steps=8, pause=0.02, rest=0.1, slot=0):
        """A finger put down at (x0, y0), moved in steps to (x1, y1) and lifted after rest
        seconds there; a flick is one with no pause and no rest."""
        self.touch("down", x0, y0, slot)
        time.sleep(pause)
        for i in range(1, steps + 1):
            self.touch("motion", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, slot)
            time.sleep(pause)
        time.sleep(rest)
        self.touch("up", slot=slot)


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

    def open_desktop():
        desktop = Desktop(compositor, mode == "x11", outdir, name)
        desktop.assets = assets
        return desktop

    try:
        run_in(open_desktop, lambda desktop: scenario(desktop, binary, assets),
               os.path.join(outdir, name))
    except Skip as why:
        print(f"SKIP: {compositor} cannot run here: {why}", flush=True)
        sys.exit(SKIP)

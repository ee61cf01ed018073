"""One vocabulary of input, for the mouse and for fingers, whatever carries it to the screen:

    move(x, y), press(x, y, button), release(button), click(x, y, button), glide(...),
    drag(x0, y0, x1, y1, button, steps), scroll(button, clicks, at), key(name),
    touch("down"|"motion"|"up", x, y, slot), tap(x, y), finger_drag(...)

Two carriers take it there: XTest (through xdotool) into an X server, and mutter's
RemoteDesktop D-Bus API (remote_desktop.py), which alone puts fingers on a screen."""

import os
import queue
import subprocess
import sys
import threading
import time

from procs import die_with_parent, marked_env
from runner import CheckFailed, check

HERE = os.path.dirname(os.path.abspath(__file__))
# The compositor's names of the pointer's buttons, by their X numbers.
EVDEV_BUTTONS = {1: 272, 3: 273, 2: 274}


class XTest:
    """Input sent into the X server that env's DISPLAY names, as a device would send it."""

    def __init__(self, env):
        self.env = env

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=60)

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def step(self, x, y, dx, dy):
        """A move of the pointer with a button held, from where it is by dx, dy to x, y."""
        self.xdotool("mousemove", x, y)

    def button(self, button, down):
        self.xdotool("mousedown" if down else "mouseup", button)

    def clicks(self, button, count, delay_ms):
        self.xdotool("click", "--repeat", count, "--delay", delay_ms, button)

    def key(self, name):
        self.xdotool("key", name)

    def batch(self):
        """A Batch of input for this server, sent in one go."""
        return Batch(self)

    def pointer(self):
        fields = dict(f.split(":", 1) for f in subprocess.run(
            ["xdotool", "getmouselocation"], env=self.env, capture_output=True, text=True,
            timeout=10).stdout.split() if ":" in f)
        return int(fields["x"]), int(fields["y"])

    def window_under_pointer(self):
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env,
                             capture_output=True, text=True, timeout=10).stdout
        return hex(int(dict(line.split("=", 1) for line in out.split())["WINDOW"]))

    def touch(self, kind, slot, x, y):
        raise CheckFailed("XTest has no fingers: touch needs the remote-desktop session")


class Batch:
    """Input events written down in the vocabulary's words and sent to the X server in one
    xdotool run, so that thousands of them arrive at a hand's pace and not at a process's."""

    def __init__(self, carrier):
        self.carrier = carrier
        self.commands = []

    def __len__(self):
        return len(self.commands)

    def move(self, x, y):
        self.commands += ["mousemove", str(x), str(y)]

    def button(self, button, down):
        self.commands += ["mousedown" if down else "mouseup", str(button)]

    def key(self, name):
        self.commands += ["key", name]

    def pause(self, seconds):
        self.commands += ["sleep", f"{seconds:.3f}"]

    def send(self):
        if self.commands:
            self.carrier.xdotool(*self.commands)
            self.commands = []


def gi_python():
    """A Python that has GLib's introspection bindings, for the D-Bus client."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and subprocess.run([python, "-c", "from gi.repository import Gio"],
                                     capture_output=True).returncode == 0:
            return python
    return None


class RemoteDesktop:
    """Mutter's remote-desktop session, kept open by remote_desktop.py, which carries out each
    request before the next is sent. Its monitor is cast to pipewire as well: node is the
    stream's pipewire node."""

    REPLY_S = 10

    def __init__(self, procs, bus_address, env, start_timeout=20):
        python = gi_python()
        check(python, "no Python here has GLib's introspection bindings (python3-gi)")
        err = open(procs.path("remote.err"), "wb")
        try:
            self.proc = procs.adopt(subprocess.Popen(
                [python, os.path.join(HERE, "remote_desktop.py"), bus_address],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, bufsize=1,
                env=marked_env(env), start_new_session=True,
                preexec_fn=die_with_parent))
        finally:
            err.close()
        self.procs = procs
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.node = self._reply(start_timeout, "mutter's screencast stream")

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
              f"{line or self.procs.log_tail('remote.err')}")
        return line

    def send(self, *words):
        request = " ".join(str(round(w, 2) if isinstance(w, float) else w) for w in words)
        self.proc.stdin.write(request + "\n")
        self.proc.stdin.flush()
        self._reply(self.REPLY_S, request)

    def move(self, x, y):
        self.send("move", x, y)

    def step(self, x, y, dx, dy):
        self.send("move", x, y)

    def button(self, button, down):
        self.send("button", EVDEV_BUTTONS[button], int(down))

    def touch(self, kind, slot, x, y):
        if kind == "up":
            self.send("up", slot)
        else:
            self.send(kind, slot, x, y)


class Hands:
    """Input at a hand's pace: pause after every event, settle before a button changes over
    a place the pointer just reached (a compositor passes the pointer on in its own time).
    pointer carries the mouse, fingers the touches (None where nothing can)."""

    def __init__(self, pointer, fingers=None, pause=0.025, settle=0.0):
        self.pointer = pointer
        self.fingers = fingers
        self.pause = pause
        self.settle = settle
        self.at = None

    def _rest(self, seconds):
        if seconds:
            time.sleep(seconds)

    # The mouse

    def move(self, x, y):
        self.pointer.move(x, y)
        self.at = (x, y)
        self._rest(self.pause)

    def point_at(self, x, y):
        """Brings the pointer to x, y and lets the screen's owner see it there."""
        self.move(x, y)
        self._rest(self.settle)

    def press(self, x, y, button=1):
        self.point_at(x, y)
        self.pointer.button(button, True)
        self._rest(self.pause)

    def release(self, button=1):
        self.pointer.button(button, False)
        self._rest(self.pause)

    def click(self, x, y, button=1):
        self.press(x, y, button)
        self.release(button)

    def glide(self, x0, y0, x1, y1, steps=8):
        """Moves in steps from x0, y0 to x1, y1, as a hand does with a button held."""
        at = (x0, y0)
        for i in range(1, steps + 1):
            to = (round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))
            self.pointer.step(*to, to[0] - at[0], to[1] - at[1])
            at = self.at = to
            self._rest(self.pause)

    def drag(self, x0, y0, x1, y1, button=1, steps=8):
        self.press(x0, y0, button)
        self.glide(x0, y0, x1, y1, steps)
        self._rest(self.settle)
        self.release(button)

    def scroll(self, button, clicks, at):
        """Clicks of a wheel button (4 up, 5 down, 6 left, 7 right) with the pointer at at."""
        self.move(*at)
        self.pointer.clicks(button, clicks, 15)

    def key(self, name):
        self.pointer.key(name)
        self._rest(self.pause)

    # Fingers

    def can_touch(self):
        return self.fingers is not None

    def touch(self, kind, x=None, y=None, slot=0):
        """One touch event: down, motion or up, of the finger in slot."""
        check(self.fingers is not None, "nothing here can put a finger on the screen")
        self.fingers.touch(kind, slot, x, y)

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

"""The processes of one run: each started in a process group of its own, with its output in
the run's folder, and all of them ended together however the run ends.

Three things see to that. close() ends every group the run started, and the runner calls it
on a failure, an exception and the test runner's SIGTERM alike. Every process is started with
a parent-death signal, so that the kernel ends it if the run is killed outright. And a guardian
process (guardian.py) outlives the run to end what is left: the groups, and every process that
carries the run's mark in its environment, such as the compositor a bus session started."""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

from pixels import Image, from_x
from runner import CheckFailed, independently

PR_SET_PDEATHSIG = 1
HERE = os.path.dirname(os.path.abspath(__file__))
MARK = uuid.uuid4().hex
_guardian = None


def die_with_parent():
    # A test runner that gives up on a scenario kills it outright, with no chance to tear
    # down; the kernel then ends the X server, the window manager and the program with it.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


def guardian():
    """The guardian of this run's processes, started on first use."""
    global _guardian
    if _guardian is None or _guardian.poll() is not None:
        _guardian = subprocess.Popen([sys.executable, os.path.join(HERE, "guardian.py"), MARK],
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     start_new_session=True, text=True, bufsize=1)
    return _guardian


def watch_group(pgid, watched=True):
    try:
        guardian().stdin.write(f"{'' if watched else '-'}{pgid}\n")
        guardian().stdin.flush()
    except (BrokenPipeError, OSError):
        pass


def marked_env(env):
    """env with this run's mark, which every process started inherits."""
    return dict(env, TABULA_SESSION=MARK)


def end_group(proc, grace=5):
    """Ends a process and its group: SIGTERM, then SIGKILL after grace seconds."""
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        pass
    # What the process started in its group may still run after the process itself ended.
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    proc.wait()
    watch_group(proc.pid, watched=False)


class Processes:
    """The processes of one run, each in its own process group and with its output in the
    run's folder (outdir/name), ended together however the run ends; and the run's
    screenshots. Used as a context manager: setup() runs on entry, close() on every exit."""

    def __init__(self, outdir, name, prefix="tabula-e2e-"):
        self.outdir = os.path.join(outdir, name)
        self.name = name
        self.procs = []
        self.program = None
        self.env = marked_env(os.environ)
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        shutil.rmtree(self.outdir, ignore_errors=True)
        os.makedirs(self.outdir)
        self.shots = 0
        self.failures = []

    def __enter__(self):
        try:
            self.setup()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, trace):
        self.close()
        return False

    def setup(self):
        pass

    # The program, where the run starts one, and the pictures it is drawn from

    program_errors = "program.log"
    scale = 1
    assets = None
    started = None

    def elapsed(self):
        return time.monotonic() - self.started

    def program_alive(self):
        return self.program is not None and self.program.poll() is None

    def program_output(self):
        """What the program has written to its error output."""
        return self.log_tail(self.program_errors, 100000)

    def check_program_alive(self):
        if self.program is not None and not self.program_alive():
            raise CheckFailed(f"the program has exited (code {self.program.returncode}): "
                              f"{self.program_output()[-2000:]}")

    def asset(self, name):
        return Image.load(os.path.join(self.assets, name))

    def sharp_asset(self, name):
        """The picture the program draws at this run's scale: "board@2x.jpg" at 2."""
        if self.scale == 1:
            return self.asset(name)
        stem, ext = os.path.splitext(name)
        return self.asset(f"{stem}@{self.scale}x{ext}")

    def path(self, name):
        return os.path.join(self.outdir, name)

    def spawn(self, args, logname, errname=None, env=None, **kw):
        """Starts args in a new process group, its output in logname (and its error output in
        errname if given), and returns its Popen; it ends with the run."""
        out = open(self.path(logname), "wb")
        err = open(self.path(errname), "wb") if errname else subprocess.STDOUT
        try:
            proc = subprocess.Popen(args, stdout=out, stderr=err, start_new_session=True,
                                    preexec_fn=die_with_parent,
                                    env=marked_env(env if env is not None else self.env), **kw)
        finally:
            out.close()
            if errname:
                err.close()
        watch_group(proc.pid)
        self.procs.append(proc)
        return proc

    def start(self, args, env=None, **kw):
        """Starts args in a new process group with its output where kw sends it (this run's
        own by default), and returns its Popen; it ends with the run."""
        env = marked_env(env if env is not None else self.env)
        return self.adopt(subprocess.Popen(args, env=env, start_new_session=True,
                                           preexec_fn=die_with_parent, **kw))

    def adopt(self, proc):
        """A process started elsewhere (with start_new_session) that ends with the run too."""
        watch_group(proc.pid)
        self.procs.append(proc)
        return proc

    def end(self, proc, sig=signal.SIGTERM, timeout=5):
        """Ends one of the run's processes with sig, before the run ends."""
        if proc.poll() is None:
            os.killpg(proc.pid, sig)
            proc.wait(timeout=timeout)

    def log_tail(self, logname, chars=1500):
        try:
            with open(self.path(logname), errors="replace") as f:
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
            end_group(proc)
        self.procs = []
        shutil.rmtree(self.tmp, ignore_errors=True)

    def independently(self, step, *args):
        """Runs step(self, *args), whose failure leaves the later steps meaningful: it is
        reported at the end instead of ending the scenario here."""
        return independently(self, step, *args)

    def window_image(self, wid, save=None):
        """One X window's own contents, whatever lies over it, from the X server of self.env."""
        self.check_program_alive()
        shot = from_x(self.env, wid if isinstance(wid, str) else hex(wid))
        if save:
            self.save(shot, save)
        return shot

    def save(self, shot, name):
        self.shots += 1
        path = self.path(f"{self.shots:02d}-{name}.png")
        shot.save(path)
        print(f"screenshot: {path}", flush=True)

"""What a run starts ends with it, however the run ends: by itself, by an exception, by the test
runner's SIGTERM and by its SIGKILL, with no chance to tear down. Each case runs a child run that
starts an X server, a process that leaves its group the way a bus session's compositor does,
and one that leaves its session altogether; then ends the child run its way and looks for
anything of it still running."""

import os
import signal
import subprocess
import sys
import tempfile
import time

CHILD = r'''
import os, subprocess, sys, time
from procs import Processes
from xserver import start_xvfb
how = sys.argv[1]
with Processes(sys.argv[2], how) as procs:
    start_xvfb(procs)
    procs.spawn(["sh", "-c", "setsid sleep 600 & sleep 600"], "grandchild.log")
    procs.spawn(["python3", "-c", "import os, time; os.setsid(); time.sleep(600)"], "own.log")
    print("ready", flush=True)
    if how == "exception":
        raise RuntimeError("the scenario failed")
    if how in ("sigterm", "sigkill"):
        time.sleep(600)
'''


def marked(mark):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if f"TABULA_SESSION={mark}".encode() in f.read():
                        found.append(int(entry))
            except OSError:
                pass
    return found


def case(how, outdir):
    # The child's mark is known before it starts, so that what it leaves can be found.
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    child = subprocess.Popen([sys.executable, "-c", CHILD + "\n", how, outdir], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = child.stdout.readline().strip()
    # The mark is the child's own: read it from its guardian's command line.
    guardian = [p for p in os.listdir("/proc") if p.isdigit() and _cmdline(p)[-2:-1]
                and _cmdline(p)[-2].endswith("guardian.py") and _parent_is(p, child.pid)]
    mark = _cmdline(guardian[0])[-1] if guardian else None
    if how == "sigterm":
        child.send_signal(signal.SIGTERM)
    elif how == "sigkill":
        child.kill()
    child.wait(timeout=20)
    deadline = time.monotonic() + 8
    left = marked(mark) if mark else []
    while left and time.monotonic() < deadline:
        time.sleep(0.2)
        left = marked(mark)
    problems = []
    if line != "ready":
        problems.append(f"the child run did not start: {child.stderr.read()[-1500:]}")
    if mark is None:
        problems.append("the child run has no guardian")
    if left:
        problems.append(f"still running: {[' '.join(_cmdline(str(p))) for p in left]}")
    for pid in left:
        os.kill(pid, signal.SIGKILL)
    return problems


def _cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [part.decode(errors="replace") for part in f.read().split(b"\0") if part]
    except OSError:
        return []


def _parent_is(pid, parent):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return int(f.read().rsplit(")", 1)[1].split()[1]) == parent
    except OSError:
        return False


def main():
    outdir = tempfile.mkdtemp(prefix="tabula-cleanup-")
    failed = []
    for how in ("returns", "exception", "sigterm", "sigkill"):
        problems = case(how, outdir)
        print(f"the run {how}: {'; '.join(problems) or 'nothing of it is left'}", flush=True)
        if problems:
            failed.append(how)
    subprocess.run(["rm", "-rf", outdir])
    if failed:
        print(f"FAIL: processes outlived the runs that {', '.join(failed)}")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

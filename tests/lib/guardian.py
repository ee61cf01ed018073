"""Ends what a test started once the test itself is gone, however it went.

The session library starts this beside the test's first process. It reads the process groups
the test starts, one number a line, from its standard input; when that input closes (the test
ended, crashed or was killed outright by the test runner), it ends those groups and every
process that still carries the test's mark in its environment, which reaches the processes
that a compositor or a bus starts in their own groups.

Usage: guardian.py MARK
"""

import os
import signal
import sys
import time


def marked(mark):
    """The processes whose environment holds TABULA_SESSION=mark."""
    needle = f"TABULA_SESSION={mark}".encode() + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in f.read() + b"\0":
                    found.append(int(entry))
        except OSError:
            pass
    return found


def end(groups, mark, sig):
    for group in groups:
        try:
            os.killpg(group, sig)
        except OSError:
            pass
    for pid in marked(mark):
        try:
            os.kill(pid, sig)
        except OSError:
            pass


def main():
    mark = sys.argv[1]
    # The test runner's stop reaches the whole process tree; this one stays to clean up.
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    groups = set()
    for line in sys.stdin:
        line = line.strip()
        if line.startswith("-"):
            groups.discard(int(line[1:]))
        elif line:
            groups.add(int(line))
    end(groups, mark, signal.SIGTERM)
    deadline = time.monotonic() + 3
    while marked(mark) and time.monotonic() < deadline:
        time.sleep(0.1)
    end(groups, mark, signal.SIGKILL)


if __name__ == "__main__":
    main()

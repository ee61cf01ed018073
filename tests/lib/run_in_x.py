"""Runs a command inside a private X server made by the session library, with DISPLAY and the
rest of a scrubbed environment set for it, and exits with the command's status. The server,
the window manager if asked for, and the command itself end with this run however it ends.

Usage: run_in_x.py [--screen WxH] [--wm] [--outdir DIR] [--name NAME] -- COMMAND [ARGS...]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from runner import stop_on_sigterm  # noqa: E402
from xserver import XSession  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--screen", default="1280x1024", help="the server's size, WxH")
    parser.add_argument("--wm", action="store_true", help="start openbox and wait for it")
    parser.add_argument("--outdir", help="where the server's logs go (a passing folder if unset)")
    parser.add_argument("--name", help="the run's folder within outdir (the command's name)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    size = tuple(int(v) for v in args.screen.split("x"))
    stop_on_sigterm()
    outdir = args.outdir or tempfile.mkdtemp(prefix="tabula-run-in-x-")
    name = args.name or os.path.basename(command[0])
    try:
        with XSession(outdir, name, screen=size, wm=args.wm) as session:
            # The command writes where this run writes, for the test runner to show.
            proc = session.start(command)
            status = proc.wait()
    finally:
        if not args.outdir:
            shutil.rmtree(outdir, ignore_errors=True)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())

"""Checks, waits and the running of one scenario in one session, for every test script."""

import os
import shutil
import signal
import subprocess
import sys
import time

# The exit code ctest reads as a skipped test.
SKIP = 77


class CheckFailed(Exception):
    pass


class Skip(Exception):
    """Something the run needs cannot work on this machine (a compositor that will not start)."""


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def log(message):
    print(message, flush=True)


def poll(probe, timeout, interval=0.05, what="condition"):
    """Calls probe until it returns something true and returns that, or fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise CheckFailed(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def require_tools(tools):
    """Ends the script at once if a tool it needs is missing."""
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        sys.exit(f"FAIL: missing {', '.join(missing)} (scripts/test installs them)")


def stop_on_sigterm():
    """Makes the test runner's polite stop unwind the script, so that every session it opened
    is torn down on the way out."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))


def independently(session, step, *args):
    """Runs step(session, *args), a step whose failure leaves the later steps meaningful: a
    failure is reported at the end instead of ending the scenario here."""
    try:
        return step(session, *args)
    except CheckFailed as failure:
        log(f"FAIL: {failure}")
        session.failures.append(str(failure))
        return None


def run_in(open_session, scenario, where):
    """Runs scenario(session) in the session open_session() makes and tears down, and ends the
    script with PASS, with FAIL and status 1, or with SKIP and status 77 where the session
    cannot be made here; where is the folder of its screenshots and logs."""
    stop_on_sigterm()
    began = time.monotonic()
    try:
        with open_session() as session:
            try:
                scenario(session)
            except CheckFailed:
                if getattr(session, "program_alive", lambda: False)():
                    try:
                        session.screenshot(save="failure")
                    except (CheckFailed, subprocess.SubprocessError):
                        pass
                raise
            check(not session.failures, f"{len(session.failures)} step(s) failed, see above")
    except CheckFailed as failure:
        log(f"FAIL: {failure}")
        log(f"(screenshots and logs in {where})")
        sys.exit(1)
    except Skip as why:
        log(f"SKIP: {why}")
        sys.exit(SKIP)
    log(f"PASS ({time.monotonic() - began:.1f} s)")


def arguments(extra=()):
    """The command line every scenario takes: program, assets folder, output folder, then the
    names given in extra, each with its list of allowed values or None for any."""
    names = [name for name, _ in extra]
    usage = (f"usage: {os.path.basename(sys.argv[0])} <program> <assets> <output folder>"
             + "".join(f" <{'|'.join(v) if v else n}>" for n, v in extra))
    if len(sys.argv) != 4 + len(extra):
        sys.exit(usage)
    for (name, allowed), value in zip(extra, sys.argv[4:]):
        if allowed and value not in allowed:
            sys.exit(usage)
    binary, assets, outdir = sys.argv[1:4]
    return (binary, assets, outdir, *dict(zip(names, sys.argv[4:])).values())

"""Starts the real program where no display can be opened, or none it can draw on, and checks that it says so in one
line on standard error and exits with status 1, without aborting.

Usage: no_display.py TABULA ASSETS OUTDIR (ASSETS is unused; every scenario takes it)
"""

import os
import subprocess
import sys

from procs import Processes
from runner import stop_on_sigterm
from xserver import scrubbed_env, start_xvfb


def free_display_number():
    """A display number no X server uses on this machine."""
    for n in range(4711, 4811):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("every display number from 4711 to 4810 is taken")


def run(binary, base, environment):
    env = dict(base)
    env.update(environment)
    return subprocess.run([binary], env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)


def main():
    binary, outdir = sys.argv[1], sys.argv[3]
    stop_on_sigterm()
    with Processes(outdir, "no_display", prefix="tabula-no-display-") as procs:
        return check_cases(binary, procs)


def check_cases(binary, procs):
    dead = f":{free_display_number()}"
    # An X server whose only screen is 8-bit PseudoColor, which the toolkit cannot draw on.
    eight_bit = start_xvfb(procs, depth=8)
    base = scrubbed_env(procs.env, procs.tmp)
    runtime = base["XDG_RUNTIME_DIR"]
    cases = [
        ("an 8-bit PseudoColor X server", {"DISPLAY": eight_bit},
         [f"'{eight_bit}'", "8-bit PseudoColor", "true colour", "24-bit colour"]),
        ("DISPLAY unset", {}, ["DISPLAY is not set"]),
        ("a display where no X server runs", {"DISPLAY": dead}, [f"'{dead}'", "no X server answers"]),
        ("a Wayland session whose compositor is gone, no X",
         {"WAYLAND_DISPLAY": "wayland-gone", "XDG_RUNTIME_DIR": runtime, "XDG_SESSION_TYPE": "wayland"},
         ["'wayland-gone'", "no compositor answers"]),
    ]
    failures = []
    for what, environment, expected in cases:
        result = run(binary, base, environment)
        lines = result.stderr.splitlines()
        problems = []
        if result.returncode != 1:
            problems.append(f"exit status {result.returncode}, expected 1")
        if len(lines) != 1:
            problems.append(f"{len(lines)} lines on standard error, expected one")
        elif not lines[0].startswith("tabula: cannot open "):
            problems.append("the line does not say which display could not be opened")
        for part in expected + ["start Tabula inside a desktop session, or set DISPLAY"]:
            if part not in result.stderr:
                problems.append(f"the line lacks {part!r}")
        if result.stdout:
            problems.append("something was written on standard output")
        status = "ok" if not problems else "FAILED: " + "; ".join(problems)
        print(f"{what}: {status}\n  stderr: {result.stderr.strip()}", flush=True)
        if problems:
            failures.append(what)
    if failures:
        print("failed: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

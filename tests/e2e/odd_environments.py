"""Starts the real program in environments the toolkit cannot honour: a scale factor that is no
number above 0, platform plugins that do not exist or cannot start here, an X server that never
answers, one that refuses the authorization, and too little memory. Each must end within 10 s
with one line on standard error and status 1, never an abort or a core, and the program's
resident memory must stay under 200 MB all the while.

Usage: odd_environments.py TABULA ASSETS OUTDIR
"""

import os
import resource
import socket
import struct
import subprocess
import sys
import time

from procs import Processes
from runner import CheckFailed, check, log, require_tools, run_in
from xserver import scrubbed_env, start_xvfb

DEADLINE = 10.0
MEMORY_LIMIT_KB = 200 * 1024
MIT_COOKIE = b"MIT-MAGIC-COOKIE-1"


def authority_file(path, cookie):
    """An X authority file whose one entry fits every display of this machine."""
    def counted(field):
        return struct.pack(">H", len(field)) + field
    family_wild = 0xFFFF
    with open(path, "wb") as f:
        f.write(struct.pack(">H", family_wild) + counted(b"") + counted(b"") + counted(MIT_COOKIE) + counted(cookie))
    return path


def silent_x_server():
    """A listening socket where libxcb looks for display N first, which accepts every connection
    and never answers; and its display. Its numbers are not those the tests of a display where
    nothing answers look for."""
    for n in range(5711, 5811):
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            sock.bind(f"\0/tmp/.X11-unix/X{n}")
        except OSError:
            sock.close()
            continue
        sock.listen(8)
        return sock, f":{n}"
    raise CheckFailed("no display number free for a silent X server")


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_program(binary, env, args=(), limit_address_space=None):
    """Runs the program to its end or the deadline; returns its status, standard output and
    error, the time it took, and the most resident memory it was seen with."""
    def limits():
        if limit_address_space:
            resource.setrlimit(resource.RLIMIT_AS, (limit_address_space, limit_address_space))
    began = time.monotonic()
    proc = subprocess.Popen([binary, *args], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=limits)
    peak = 0
    while proc.poll() is None and time.monotonic() - began < DEADLINE:
        peak = max(peak, resident_kb(proc.pid))
        time.sleep(0.02)
    if proc.poll() is None:
        proc.kill()
    out, err = proc.communicate()
    return proc.returncode, out.decode(errors="replace"), err.decode(errors="replace"), \
        time.monotonic() - began, peak


def scenario(s, binary):
    display = start_xvfb(s, logname="xvfb.log")
    good_cookie, wrong_cookie = os.urandom(16), os.urandom(16)
    server_auth = authority_file(os.path.join(s.tmp, "server.auth"), good_cookie)
    client_auth = authority_file(os.path.join(s.tmp, "client.auth"), wrong_cookie)
    guarded = start_xvfb(s, logname="xvfb-auth.log", extra=("-auth", server_auth))
    silent, silent_display = silent_x_server()
    base = scrubbed_env(s.env, s.tmp, DISPLAY=display)

    plugin = "cannot start the toolkit's platform plugin"
    cases = [
        # (what, environment, arguments, parts of the line)
        ("scale factor -1", {"QT_SCALE_FACTOR": "-1"}, (), ["QT_SCALE_FACTOR='-1'", "not a number above 0"]),
        ("scale factor 0", {"QT_SCALE_FACTOR": "0"}, (), ["QT_SCALE_FACTOR='0'", "not a number above 0"]),
        ("scale factor abc", {"QT_SCALE_FACTOR": "abc"}, (), ["QT_SCALE_FACTOR='abc'", "not a number above 0"]),
        ("scale factor 1000", {"QT_SCALE_FACTOR": "1000"}, (),
         ["QT_SCALE_FACTOR='1000'", "it leaves a screen of 1 by 1 pixels"]),
        ("platform bogus", {"QT_QPA_PLATFORM": "bogus"}, (),
         [f"{plugin} 'bogus'", "no plugin of that name is installed", "xcb", "QT_QPA_PLATFORM"]),
        ("-platform bogus", {}, ("-platform", "bogus"), [f"{plugin} 'bogus'", "with -platform."]),
        ("platform linuxfb", {"QT_QPA_PLATFORM": "linuxfb"}, (), [f"{plugin} 'linuxfb'"]),
        ("platform eglfs", {"QT_QPA_PLATFORM": "eglfs"}, (), [f"{plugin} 'eglfs'"]),
        ("platform minimalegl", {"QT_QPA_PLATFORM": "minimalegl"}, (), [f"{plugin} 'minimalegl'"]),
        ("a silent X server", {"DISPLAY": silent_display}, (),
         [f"the X display '{silent_display}' (its X server did not answer within 5 seconds)"]),
        ("a refused authorization", {"DISPLAY": guarded, "XAUTHORITY": client_auth}, (),
         [f"the X display '{guarded}' (its X server refused the authorization: ", "XAUTHORITY"]),
        ("no authorization at all", {"DISPLAY": guarded, "XAUTHORITY": os.path.join(s.tmp, "none")}, (),
         [f"the X display '{guarded}' (its X server refused the authorization: "]),
    ]
    # The sanitizers map terabytes of shadow memory, which no limit of address space allows.
    if "ASAN_OPTIONS" not in os.environ:
        cases.append(("150 MB of address space", {}, (), ["not enough memory to start"]))

    def run_case(_, what, environment, args, expected):
        env = dict(base)
        env.update(environment)
        limit = 150 << 20 if what.endswith("address space") else None
        status, out, err, took, peak = run_program(binary, env, args, limit)
        lines = err.splitlines()
        log(f"{what}: status {status} after {took:.1f} s, at most {peak // 1024} MB resident\n"
            f"  stderr: {err.strip()}")
        check(status == 1, f"{what}: exit status {status}, expected 1")
        check(took < DEADLINE, f"{what}: still running after {DEADLINE:.0f} s")
        check(peak < MEMORY_LIMIT_KB, f"{what}: {peak // 1024} MB resident, expected under 200 MB")
        check(len(lines) == 1 and lines[0].startswith("tabula: "),
              f"{what}: {len(lines)} lines on standard error, expected one starting 'tabula: '")
        for part in expected:
            check(part in lines[0], f"{what}: the line lacks {part!r}")
        check(not out, f"{what}: something was written on standard output")

    try:
        for what, environment, args, expected in cases:
            s.independently(run_case, what, environment, args, expected)
    finally:
        silent.close()


def main():
    if len(sys.argv) < 4:
        sys.exit(f"usage: {sys.argv[0]} <program> <assets> <output folder>")
    binary, _, outdir = sys.argv[1:4]
    require_tools(["Xvfb"])
    name = "odd_environments"
    run_in(lambda: Processes(outdir, name), lambda s: scenario(s, binary), os.path.join(outdir, name))


if __name__ == "__main__":
    main()

"""The program's promises, checked from outside: run under strace through the splash, the
handover, a drag and Выход, it writes no file, opens none of its own (everything it shows is
compiled in) and opens no network connection, only local sockets (the display, and a
session bus where one runs). What the libraries read on their own is summed up in
file-access.txt beside the logs."""

import os
import re
import time

from models import BLUE_START, Board, menu_rows
from runner import check, log, poll
from xserver import run

ASSET_NAMES = None
# Calls that change the file system whatever their arguments.
CHANGING = {"mkdir", "mkdirat", "rmdir", "unlink", "unlinkat", "rename", "renameat", "renameat2",
            "link", "linkat", "symlink", "symlinkat", "truncate", "chmod", "fchmodat", "chown",
            "lchown", "fchownat", "utime", "utimes", "utimensat", "futimesat", "mknod", "mknodat",
            "setxattr", "lsetxattr", "removexattr", "lremovexattr", "creat"}
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")
CALL = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(.*)$")
UNFINISHED = re.compile(r"^(\d+)\s+(.*) <unfinished \.\.\.>$")
RESUMED = re.compile(r"^(\d+)\s+<\.\.\. (\w+) resumed>(.*)$")
FIRST_PATH = re.compile(r'"((?:[^"\\]|\\.)*)"')


def calls(trace_path):
    """The traced calls as (name, arguments, result), with calls split by other threads joined."""
    pending = {}
    with open(trace_path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = UNFINISHED.match(line)
            if m:
                pending[m.group(1)] = m.group(2)
                continue
            m = RESUMED.match(line)
            if m:
                start = pending.pop(m.group(1), m.group(2) + "(")
                line = f"{m.group(1)} {start}{m.group(3)}"
            m = CALL.match(line)
            if m:
                yield m.group(2), m.group(3), m.group(4)


def first_path(args):
    m = FIRST_PATH.search(args)
    return m.group(1) if m else None


def category(path, env, bindir):
    home = env["HOME"]
    rules = [
        ("plugin folders and qt.conf looked for beside the program (none there)", (bindir,)),
        ("the user's configuration folder (Qt logging rules, fontconfig)", (env["XDG_CONFIG_HOME"],)),
        ("the user's cursor themes and X resources", (os.path.join(home, ".icons"),
                                                      os.path.join(home, ".Xdefaults"),
                                                      os.path.join(home, ".Xdefaults-vm"),
                                                      os.path.join(home, ".fonts.conf"),
                                                      os.path.join(home, ".fonts.conf.d"))),
        ("the display's socket", ("/tmp/.X11-unix",)),
        ("fontconfig configuration", ("/etc/fonts", "/usr/share/fontconfig")),
        ("fontconfig caches", ("/var/cache/fontconfig", os.path.join(home, ".cache/fontconfig"),
                               os.path.join(home, ".fontconfig"))),
        ("system fonts", ("/usr/share/fonts", "/usr/local/share/fonts", os.path.join(home, ".fonts"),
                          os.path.join(home, ".local/share/fonts"))),
        ("Qt plugins", ("/usr/lib/x86_64-linux-gnu/qt6/plugins",)),
        ("Qt configuration", ("/etc/xdg", os.path.join(home, ".config"), "/usr/share/qt6")),
        ("X keyboard data and X locale", ("/usr/share/X11",)),
        ("locale and character sets", ("/usr/lib/locale", "/usr/share/locale", "/usr/lib/x86_64-linux-gnu/gconv")),
        ("icon and theme data", ("/usr/share/icons", "/usr/share/themes", "/usr/share/mime", "/usr/share/pixmaps")),
        ("shared libraries", ("/lib", "/usr/lib", "/etc/ld.so")),
        ("kernel and process information", ("/proc", "/sys", "/dev")),
        ("the X authority", (os.path.join(home, ".Xauthority"),)),
        ("the runtime folder", (env["XDG_RUNTIME_DIR"],)),
        ("the session bus's socket", (env.get("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent")
                                      .split("=", 1)[1].split(",")[0],)),
        ("the dynamic linker's cache", ("/etc/ld.so.cache", "/etc/ld.so.preload")),
    ]
    for name, prefixes in rules:
        if any(path == p or path.startswith(p.rstrip("/") + "/") for p in prefixes):
            return name
    if bindir.startswith(path.rstrip("/") + "/") or path == "/usr":
        return "the folders above the program, walked when Qt resolves its own path"
    return "other"


def analyse(s, trace_path, binary, assets):
    global ASSET_NAMES
    ASSET_NAMES = {n for n in os.listdir(assets) if os.path.isfile(os.path.join(assets, n))}
    ASSET_NAMES |= set(os.listdir(os.path.join(assets, "fonts")))
    home = s.env["HOME"]
    bindir = os.path.dirname(os.path.realpath(binary))
    assets = os.path.realpath(assets)
    writes, own, network, sockets, programs = [], [], [], [], []
    seen = {}
    for name, args, result in calls(trace_path):
        path = first_path(args)
        if name == "execve" and path != binary:
            programs.append(f"{name}({args}) = {result}")
        if name in ("openat", "open", "openat2"):
            flags = args.split(",")[2] if name != "open" else args.split(",")[1]
            if any(f in flags for f in WRITE_FLAGS) and not (path or "").startswith(("/dev/", "/proc/")):
                writes.append(f"{name}({args}) = {result}")
        # Making sure a folder exists changes nothing when it does.
        if name in CHANGING and not (name.startswith("mkdir") and "EEXIST" in result):
            writes.append(f"{name}({args}) = {result}")
        if path and name not in ("execve",) and path.startswith("/"):
            real = os.path.normpath(path)
            if (os.path.basename(real) in ASSET_NAMES or real.startswith(assets + "/")
                    or (real.startswith(bindir + "/") and not result.startswith("-1 ENOENT"))):
                if not (real == os.path.realpath(binary)):
                    own.append(f"{name}({args}) = {result}")
            if not path.startswith(bindir + "/") or result.startswith("-1 ENOENT"):
                seen.setdefault(category(real, s.env, bindir), set()).add(real)
        if name == "socket":
            sockets.append(args)
            if not args.startswith(("AF_UNIX", "AF_LOCAL")):
                network.append(f"socket({args}) = {result}")
        if name in ("connect", "bind", "sendto", "sendmsg") and "sa_family=" in args:
            family = re.search(r"sa_family=(\w+)", args).group(1)
            if family not in ("AF_UNIX", "AF_LOCAL"):
                network.append(f"{name}({args}) = {result}")
    return writes, own, network, sockets, programs, seen


def write_summary(s, seen, sockets):
    path = os.path.join(s.outdir, "file-access.txt")
    with open(path, "w") as f:
        f.write("What the program's libraries looked at, by kind (paths the trace named):\n")
        for name in sorted(seen):
            f.write(f"\n{name}: {len(seen[name])} paths\n")
            for p in sorted(seen[name])[:400]:
                f.write(f"  {p}\n")
        f.write(f"\nsockets: {len(sockets)}\n")
        for args in sockets:
            f.write(f"  socket({args})\n")
    for name in sorted(seen):
        log(f"  {name}: {len(seen[name])} paths")
    log(f"  sockets: {', '.join(sorted(set(a.split(',')[0] for a in sockets))) or 'none'}")
    log(f"(the paths are listed in {path})")


def scenario(s):
    binary, assets = s.binary, s.assets
    trace = os.path.join(s.outdir, "strace.log")
    board = Board(s)
    # A session bus, as a desktop session has one: without it the bus library would start
    # one of its own from inside the program, and that helper writes files of its own.
    check(s.env.get("DBUS_SESSION_BUS_ADDRESS"), "the session has no bus")
    s.start_program(wrapper=["strace", "-f", "-qq", "-o", trace, "-e", "trace=%file,%network",
                             "-s", "256"])
    board.wait_handover(s, timeout=30)
    log("the board came up under strace")

    x, y = BLUE_START[0]
    s.drag(x + 32, y + 28, x + 300, y + 200)
    time.sleep(0.3)

    known = s.window_ids()
    s.click(600, 300, button=3)
    win = s.wait_new_window(known, what="the menu")
    rows, _ = menu_rows(s.screenshot(), win)
    check(len(rows) == 3, f"the menu shows {len(rows)} rows, not 3")
    s.click(win[1] + 30, rows[2])
    code = poll(lambda: s.program.poll() is not None and (s.program.returncode,), 10,
                what="the program to exit after Выход")[0]
    check(code == 0, f"the program exited with code {code} after Выход")

    writes, own, network, sockets, programs, seen = analyse(s, trace, binary, assets)
    write_summary(s, seen, sockets)
    check(not programs, f"the program started other programs: {programs[:4]}")
    check(not writes, f"the program changed the file system {len(writes)} times: {writes[:8]}")
    check(not own, f"the program opened its own files {len(own)} times: {own[:8]}")
    check(not network, f"the program used sockets other than local ones: {network[:8]}")
    check(sockets, "no socket at all was traced: the trace did not follow the program")
    log("no file written, none of its own opened, only local sockets")


if __name__ == "__main__":
    run(scenario, bus=True)

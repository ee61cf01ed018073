# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package as a player meets it: the package that scripts/package built (the package
tests' first build), installed into an empty root with dpkg, the installed program started under
Xvfb and openbox through the splash to the board, then the package removed again, leaving the
root exactly as it was.

    installed_package.py FOLDER ASSETS OUTPUT            the above
    installed_package.py --promises FOLDER ASSETS OUTPUT the installed program's promises instead:
        under strace through the board and Выход, it writes no file, opens none of its own and
        uses no network (the end-to-end test of the same name, on the installed program)

The root is a fresh folder with an empty dpkg database rather than this machine's own, so the
test needs no lock on the system's package database and cannot leave anything on the machine.
The package's dependencies are checked against this machine's packages instead."""

import gzip
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, os.pardir, "lib"), os.path.join(HERE, os.pardir, "e2e")]
from models import Board  # noqa: E402
from pixels import Image  # noqa: E402
from runner import CheckFailed, check, log  # noqa: E402
from xserver import TOOLS, XSession  # noqa: E402

APP_ID = "org.tabula.Tabula"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
PROGRAM = "usr/games/tabula"
EXPECTED = [PROGRAM,
            "usr/share/man/man6/tabula.6.gz",
            "usr/share/doc/tabula/copyright",
            "usr/share/doc/tabula/changelog.gz",
            f"usr/share/applications/{APP_ID}.desktop",
            f"usr/share/metainfo/{APP_ID}.metainfo.xml",
            f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"] + \
           [f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES]


def run(*args, **kw):
    result = subprocess.run(list(args), capture_output=True, text=True, **kw)
    check(result.returncode == 0,
          f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout


def package_in(folder):
    debs = [f for f in os.listdir(folder) if f.startswith("tabula_") and f.endswith(".deb")]
    check(len(debs) == 1, f"{folder} holds {debs}, not one package")
    return os.path.join(folder, debs[0])


def depends(deb):
    """The Depends field as a list of groups of alternatives (name, relation, version)."""
    field = run("dpkg-deb", "--field", deb, "Depends").strip()
    groups = []
    for group in field.split(","):
        alternatives = []
        for alt in group.split("|"):
            m = re.fullmatch(r"\s*([a-z0-9.+-]+)(?::\S+)?\s*(?:\(\s*(<<|<=|=|>=|>>)\s*([^)\s]+)\s*\))?\s*", alt)
            check(m, f"cannot read the dependency {alt!r} in {field!r}")
            alternatives.append(m.groups())
        groups.append(alternatives)
    return field, groups


def installed_version(name):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}\t${Version}", name],
                       capture_output=True, text=True)
    if r.returncode != 0 or "\t" not in r.stdout:
        return None
    status, version = r.stdout.split("\t", 1)
    return version if status.endswith(" installed") else None


def satisfied(name, relation, version):
    have = installed_version(name)
    if have is None:
        return False
    if relation is None:
        return True
    op = {"<<": "lt", "<=": "le", "=": "eq", ">=": "ge", ">>": "gt"}[relation]
    return subprocess.run(["dpkg", "--compare-versions", have, op, version]).returncode == 0


def owner(path):
    """The package of this machine that holds a library file, looked up under both of the
    names a merged /usr gives it."""
    real = os.path.realpath(path)
    candidates = [path, real]
    for p in list(candidates):
        if p.startswith("/usr/lib/"):
            candidates.append(p[len("/usr"):])
        elif p.startswith("/lib/"):
            candidates.append("/usr" + p)
    for p in candidates:
        r = subprocess.run(["dpkg-query", "-S", p], capture_output=True, text=True)
        if r.returncode == 0:
            return r.stdout.split(":")[0].split(",")[0].strip()
    return None


def check_dependencies(deb, binary):
    field, groups = depends(deb)
    log(f"Depends: {field}")
    names = {alt[0] for group in groups for alt in group}
    unmet = [group for group in groups if not any(satisfied(*alt) for alt in group)]
    check(not unmet, f"dependencies this machine does not meet: {unmet}")
    # Every library the program links must come from a package it depends on: the field is
    # computed from the binary, so a library linked but not depended on is a packaging fault.
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run("readelf", "-d", binary))
    check(needed, "the installed program links no shared library, so readelf saw no program")
    linked = run("ldd", binary)
    resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", linked, re.M))
    # The dynamic loader is listed by its path alone, with no "=>".
    resolved.update((os.path.basename(path), path) for path in re.findall(r"^\s*(/\S+) \(0x", linked, re.M))
    missing = []
    for lib in needed:
        package = owner(resolved[lib]) if lib in resolved else None
        check(package, f"no package of this machine holds {lib} ({resolved.get(lib)})")
        if package not in names:
            missing.append((lib, package))
    check(not missing, f"linked but not depended on: {missing}")
    for must in ("libqt6widgets6", "libjpeg62-turbo"):
        check(must in names, f"{must} is not among the dependencies: {field}")


def empty_root(work):
    root = os.path.join(work, "root")
    admin = os.path.join(root, "var", "lib", "dpkg")
    for sub in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(admin, sub))
    for name in ("status", "available"):
        open(os.path.join(admin, name), "w").close()
    return root


def dpkg(root, *args):
    # The host's dependencies are checked above; the empty root has none of them.
    return run("dpkg", f"--root={root}", "--force-depends", "--force-not-root", *args,
               env=dict(os.environ, PATH=os.environ.get("PATH", "") + ":/usr/sbin:/sbin"))


def listing(root):
    """Every file, link and folder under root, except dpkg's own book-keeping (status-old, locks,
    journals, the database's format), which it keeps whether or not anything is installed; the
    packages' records in info/ do count."""
    found = set()
    admin = os.path.join("var", "lib", "dpkg") + os.sep
    for folder, dirs, files in os.walk(root):
        for entry in dirs + files:
            rel = os.path.relpath(os.path.join(folder, entry), root)
            if rel.startswith(admin) and not rel.startswith(admin + "info" + os.sep):
                continue
            if rel == admin + os.path.join("info", "format"):
                continue
            found.add(rel)
    return found


def check_installed(root, added):
    absent = [path for path in EXPECTED if path not in added]
    check(not absent, f"the package did not install {absent}")
    binary = os.path.join(root, PROGRAM)
    check(os.access(binary, os.X_OK), "the installed program is not executable")
    for n in ICON_SIZES:
        icon = Image.load(os.path.join(root, f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png"))
        check((icon.width, icon.height) == (n, n),
              f"the {n}x{n} icon is {icon.width}x{icon.height}")
    entry_path = os.path.join(root, "usr", "share", "applications", f"{APP_ID}.desktop")
    with open(entry_path) as f:
        entry = f.read()
    # The menu entry names the program by its full path: /usr/games need not be on the search
    # path of the desktop that starts it.
    execs = re.findall(r"^Exec=(\S+)", entry, re.M)
    check(execs == ["/" + PROGRAM], f"the menu entry starts {execs}, not /{PROGRAM}")
    run("desktop-file-validate", entry_path)
    # The software centre's view: the metainfo, the menu entry and the icon found together.
    run("appstreamcli", "validate-tree", "--no-net", root)
    return binary


def check_release(root, deb):
    """The newest release the AppStream data announces, and the manual page's, is the version
    being packaged."""
    with open(os.path.join(root, "usr", "share", "metainfo", f"{APP_ID}.metainfo.xml")) as f:
        releases = re.findall(r'<release\s+version="([^"]+)"', f.read())
    version = run("dpkg-deb", "--field", deb, "Version").strip()
    check(releases and releases[0] == version,
          f"the package is version {version}, but the AppStream data's newest release is "
          f"{releases[:1]}: add a release entry to the metainfo")
    with gzip.open(os.path.join(root, "usr", "share", "man", "man6", "tabula.6.gz"), "rt") as f:
        title = re.search(r'^\.TH\s+\S+\s+6\s+\S+\s+"Tabula ([^"]+)"', f.read(), re.M)
    check(title and title.group(1) == version,
          f"the package is version {version}, but the manual page says {title and title.group(1)}")


def run_installed(binary, assets, outdir):
    with XSession(outdir, "installed_package", binary=binary, assets=assets) as session:
        board = Board(session)
        session.start_program()
        try:
            board.wait_handover(session)
        except CheckFailed:
            if session.program_alive():
                session.screenshot(save="failure")
            raise
        shot = session.screenshot(save="board")
        board.check_matches(shot, "the installed program's board")
        # Docks and task bars match the window to the menu entry by its class.
        clients = re.findall(r"0x[0-9a-f]+", session.x("xprop", "-root", "_NET_CLIENT_LIST"))
        classes = [session.x("xprop", "-id", w, "WM_CLASS") for w in clients]
        check(clients and all('"tabula"' in c for c in classes),
              f"no window of class tabula, as the menu entry says: {classes}")
        log(f"the installed program reached the board in {session.elapsed():.1f} s")


def run_promises(binary, assets, outdir):
    import promises
    with XSession(outdir, "installed_promises", binary=binary, assets=assets, bus=True) as session:
        try:
            promises.scenario(session)
        except CheckFailed:
            if session.program_alive():
                session.screenshot(save="failure")
            raise


def main():
    args = sys.argv[1:]
    keep_promises = args[:1] == ["--promises"]
    if keep_promises:
        args = args[1:]
    if len(args) != 3:
        sys.exit(f"usage: {sys.argv[0]} [--promises] <package folder> <assets> <output folder>")
    folder, assets, outdir = args
    needed = TOOLS + ["dpkg-deb", "dpkg-shlibdeps", "readelf", "appstreamcli", "desktop-file-validate"]
    needed += ["strace", "dbus-daemon"] if keep_promises else []
    missing = [tool for tool in needed if not shutil.which(tool)]
    if missing:
        sys.exit(f"FAIL: missing {', '.join(missing)} (scripts/test installs them)")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))
    work = tempfile.mkdtemp(prefix="tabula-package-")
    try:
        deb = package_in(folder)
        log(f"installing {os.path.basename(deb)} ({os.path.getsize(deb) // 1024} KiB)")
        root = empty_root(work)
        before = listing(root)
        dpkg(root, "--install", deb)
        added = listing(root) - before
        binary = check_installed(root, added)
        if keep_promises:
            run_promises(binary, assets, outdir)
        else:
            check_release(root, deb)
            check_dependencies(deb, binary)
            run_installed(binary, assets, outdir)
        dpkg(root, "--remove", "tabula")
        after = listing(root)
        check(after == before, f"removing the package left {sorted(after - before)} behind"
                               f" and took {sorted(before - after)}")
        dpkg(root, "--purge", "tabula")
        check(installed_version_in(root, "tabula") is None, "dpkg still knows the package")
    except CheckFailed as failure:
        log(f"FAIL: {failure}")
        sys.exit(1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    log("PASS")


def installed_version_in(root, name):
    r = subprocess.run(["dpkg-query", f"--root={root}", "-W", "-f=${Status}", name],
                       capture_output=True, text=True)
    return r.stdout if r.returncode == 0 and r.stdout.strip() and "not-installed" not in r.stdout else None


if __name__ == "__main__":
    main()

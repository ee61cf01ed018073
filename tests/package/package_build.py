# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian packages built through scripts/package (dpkg-buildpackage on a copy of the source
tree), as a distribution would build them.

    package_build.py build SOURCE FOLDER UMASK
        builds the packages into FOLDER under UMASK; the other package tests use them.
    package_build.py again SOURCE FIRST FOLDER UMASK
        builds them again into another FOLDER, later and under another UMASK, and checks that
        every .deb is byte for byte the one in FIRST. Where one is not, it says which members
        differ and how, so that the cause can be found without a second run.

Each build runs one job per processor (unless DEB_BUILD_OPTIONS says otherwise) at a low
priority: the test runner gives it one slot and runs the rest of the suite beside it, whose
end-to-end tests spend most of their time waiting, so the build takes the processor time they
leave and yields whenever they need it."""

import hashlib
import io
import os
import subprocess
import sys
import tarfile
import time


def low_priority():
    """Where the kernel shares the processors between sessions first (its autogroups), a nice
    value only orders the processes of one session, and every end-to-end run beside the build
    has sessions of its own: the build gets a session of its own, niced as a whole."""
    os.setsid()
    try:
        with open("/proc/self/autogroup", "w") as f:
            f.write("10")
    except OSError:
        pass


def build(source, folder, umask):
    env = dict(os.environ)
    env.setdefault("DEB_BUILD_OPTIONS", f"parallel={len(os.sched_getaffinity(0))}")
    began = time.monotonic()
    old = os.umask(int(umask, 8))
    try:
        result = subprocess.run(["nice", "-n", "10", os.path.join(source, "scripts", "package"), folder],
                                env=env, capture_output=True, text=True, preexec_fn=low_priority)
    finally:
        os.umask(old)
    if result.returncode != 0:
        sys.exit(f"FAIL: scripts/package failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    debs = sorted(f for f in os.listdir(folder) if f.endswith(".deb"))
    if not any(d.startswith("tabula_") for d in debs) or not any(d.startswith("tabula-dbgsym_") for d in debs):
        sys.exit(f"FAIL: scripts/package made {debs}, not tabula and tabula-dbgsym")
    print(f"built {', '.join(debs)} in {folder} under umask {umask} "
          f"in {time.monotonic() - began:.0f} s ({env['DEB_BUILD_OPTIONS']})")
    return debs


def members(deb):
    """The .deb's two archives, each as {name: (type, mode, owner, time, link, digest)}."""
    def read(part):
        blob = subprocess.run(["dpkg-deb", part, deb], capture_output=True, check=True).stdout
        entries = {}
        with tarfile.open(fileobj=io.BytesIO(blob)) as tar:
            for m in tar:
                digest = hashlib.sha256(tar.extractfile(m).read()).hexdigest()[:16] if m.isfile() else ""
                entries[m.name] = (m.type, oct(m.mode), f"{m.uname or m.uid}:{m.gname or m.gid}",
                                   m.mtime, m.linkname, digest)
        return entries
    return {"data": read("--fsys-tarfile"), "control": read("--ctrl-tarfile")}


def differences(first, second):
    """What differs between two .deb files, the members and contents first, then the metadata."""
    found, metadata = [], []
    a, b = members(first), members(second)
    fields = ("type", "mode", "owner", "time", "link", "contents")
    for part in ("control", "data"):
        for name in sorted(set(a[part]) | set(b[part])):
            if name not in a[part] or name not in b[part]:
                found.append(f"{part}: {name} is only in the {'first' if name in a[part] else 'second'} build")
                continue
            for field, x, y in zip(fields, a[part][name], b[part][name]):
                if x != y:
                    (found if field == "contents" else metadata).append(f"{part}: {name}: {field} {x} against {y}")
    found += metadata
    if not found:
        found.append("the archives' members are alike: the .deb's own header or compression differs")
    return found


def same_file(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def again(source, first, folder, umask):
    debs = build(source, folder, umask)
    wanted = sorted(f for f in os.listdir(first) if f.endswith(".deb"))
    if debs != wanted:
        sys.exit(f"FAIL: the second build made {debs}, the first {wanted}")
    failed = False
    for deb in debs:
        a, b = os.path.join(first, deb), os.path.join(folder, deb)
        if same_file(a, b):
            print(f"{deb}: identical ({os.path.getsize(a)} bytes)")
            continue
        failed = True
        print(f"{deb} differs between {first} and {folder}:")
        for line in differences(a, b)[:40]:
            print(f"  {line}")
    if failed:
        dsc = [f for f in os.listdir(first) if f.endswith(".dsc")]
        if dsc and not same_file(os.path.join(first, dsc[0]), os.path.join(folder, dsc[0])):
            print("The source packages differ too: the source changed between the two builds (a "
                  "commit or an edit while the test ran), or the source package is not reproducible.")
        sys.exit("FAIL: the two builds of one source differ")
    print("PASS")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "build":
        build(*sys.argv[2:])
        print("PASS")
    elif len(sys.argv) == 6 and sys.argv[1] == "again":
        again(*sys.argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

# SPDX-License-Identifier: GPL-3.0-or-later
"""The built packages as a distribution's checkers see them.

    package_checks.py FOLDER SOURCE BUILD

- lintian, pedantic, with information and experimental tags, on the .changes (the source
  package and both binary packages) reports nothing: every tag it would give is either fixed or
  overridden, and each override stands under a comment that says why;
- hardening-check finds every hardening feature in the installed program;
- no text the package installs names a mail address or a web address on a domain kept for
  examples and tests, which would pretend to lead somewhere;
- `cmake --install` of BUILD installs the files the package does, the program stripped as it is
  there; only the licences differ in form (the package's copyright file holds their texts, a
  plain install puts them beside the documentation)."""

import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Reserved for documentation and tests (RFC 2606 and 6761). The .invalid domain is left out on
# purpose: it says plainly that an address leads nowhere.
PLACEHOLDER_HOST = re.compile(r"(^|\.)(example|test|localhost|example\.(com|net|org))$", re.I)
ADDRESS = re.compile(r"[\w.+-]+@([\w-]+(?:\.[\w-]+)+)")
URL = re.compile(r"\b(?:https?|ftp)://([^/\s\"'<>)]+)")


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True)


def check_overrides_explained(source):
    unexplained = []
    for path in glob.glob(os.path.join(source, "debian", "*lintian-overrides")) + \
            glob.glob(os.path.join(source, "debian", "source", "lintian-overrides")):
        with open(path) as f:
            lines = [line.rstrip("\n") for line in f]
        for i, line in enumerate(lines):
            if line.strip() and not line.startswith("#") and (i == 0 or not lines[i - 1].startswith("#")):
                unexplained.append(f"{os.path.relpath(path, source)}:{i + 1}: {line}")
    if unexplained:
        fail("lintian overrides without a comment line above them:\n  " + "\n  ".join(unexplained))


def check_lintian(folder):
    changes = glob.glob(os.path.join(folder, "*.changes"))
    if len(changes) != 1:
        fail(f"expected one .changes in {folder}, found {changes}")
    result = run("lintian", "--pedantic", "--display-info", "--display-experimental",
                 "--fail-on", "error,warning,info,pedantic,experimental", changes[0])
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWIPXO]: ", line)]
    if result.returncode != 0 or tags:
        fail(f"lintian ({result.returncode}) reports:\n{result.stdout}{result.stderr}")
    print(f"lintian --pedantic -I -E on {os.path.basename(changes[0])}: no tags")


def unpack(folder, work):
    debs = glob.glob(os.path.join(folder, "tabula_*.deb"))
    if len(debs) != 1:
        fail(f"expected one tabula_*.deb in {folder}, found {debs}")
    root = os.path.join(work, "root")
    subprocess.run(["dpkg-deb", "-x", debs[0], root], check=True)
    subprocess.run(["dpkg-deb", "-e", debs[0], os.path.join(root, "DEBIAN")], check=True)
    return root


def check_hardening(root):
    program = os.path.join(root, "usr", "games", "tabula")
    # Debian 12's C library start files carry no control-flow protection marks, so no program
    # linked there can show it (Debian's own programs do not either); every other feature counts.
    result = run("hardening-check", "--nocfprotection", program)
    print(result.stdout.strip())
    if result.returncode != 0:
        fail(f"hardening-check ({result.returncode}):\n{result.stdout}{result.stderr}")


def text_of(path):
    with open(path, "rb") as f:
        blob = f.read()
    if path.endswith(".gz"):
        blob = gzip.decompress(blob)
    if b"\0" in blob:
        return None
    return blob.decode("utf-8", errors="replace")


def check_no_placeholders(root):
    found, texts = [], set()
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                continue
            text = text_of(path)
            if text is None:
                continue
            texts.add(os.path.relpath(path, root))
            for pattern in (ADDRESS, URL):
                for m in pattern.finditer(text):
                    if PLACEHOLDER_HOST.search(m.group(1).rstrip(".")):
                        found.append(f"{os.path.relpath(path, root)}: {m.group(0)}")
    if "usr/share/doc/tabula/copyright" not in texts:
        fail(f"the scan did not read the copyright file, only {sorted(texts)}")
    if found:
        fail("placeholder addresses in the package:\n  " + "\n  ".join(found))
    print(f"no placeholder address in the package's {len(texts)} text files")


def files_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def check_cmake_install(root, build, work):
    plain = os.path.join(work, "plain")
    result = subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], capture_output=True,
                            text=True, env=dict(os.environ, DESTDIR=plain))
    if result.returncode != 0:
        fail(f"cmake --install failed:\n{result.stdout}{result.stderr}")
    packaged = {f[:-3] if f.startswith("usr/share/man/") and f.endswith(".gz") else f
                for f in files_under(root) if not f.startswith("DEBIAN/")}
    installed = files_under(plain)
    doc = "usr/share/doc/tabula/"
    licences = {doc + "LICENSE", doc + "LICENSE-Liberation.txt", doc + "LICENSE-LeckerliOne.txt"}
    only_package = packaged - installed - {doc + "copyright", doc + "changelog.gz"}
    only_plain = installed - packaged - licences
    if only_package or only_plain or not licences <= installed:
        fail(f"cmake --install and the package differ: only in the package {sorted(only_package)}, "
             f"only in the plain install {sorted(only_plain)}, licences {sorted(licences & installed)}")
    program = os.path.join(plain, "usr", "games", "tabula")
    sections = subprocess.run(["readelf", "-S", "-W", program], capture_output=True, text=True).stdout
    kept = sorted(set(re.findall(r"\s(\.symtab|\.debug_\w+)\s", sections)))
    if kept:
        fail(f"cmake --install left {', '.join(kept)} in the program: it is not stripped")
    sizes = os.path.getsize(program), os.path.getsize(os.path.join(root, "usr", "games", "tabula"))
    print(f"cmake --install: the package's {len(packaged)} files, the program stripped "
          f"({sizes[0]} bytes; {sizes[1]} in the package)")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    folder, source, build = sys.argv[1:]
    for tool in ("lintian", "hardening-check", "dpkg-deb", "readelf", "cmake"):
        if not shutil.which(tool):
            fail(f"missing {tool} (scripts/test installs it)")
    check_overrides_explained(source)
    check_lintian(folder)
    work = tempfile.mkdtemp(prefix="tabula-package-checks-")
    try:
        root = unpack(folder, work)
        check_hardening(root)
        check_no_placeholders(root)
        check_cmake_install(root, build, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()

"""The Windows zip as scripts/package --windows makes it: one folder holding the program as it
was built, its licences and the players' text with Windows line ends, and the same bytes when
made twice from one commit.

Usage: package_zip.py SOURCE_ROOT PROGRAM OUTDIR"""

import os
import subprocess
import sys
import zipfile

root, program, outdir = sys.argv[1:4]
os.makedirs(outdir, exist_ok=True)
folder = "tabula-1.0-windows-x86_64"
env = dict(os.environ, SOURCE_DATE_EPOCH="1766000000")


def make(name):
    target = os.path.join(outdir, name)
    subprocess.run([sys.executable, os.path.join(root, "packaging", "windows", "make-zip.py"), root, program,
                    target, folder], env=env, check=True, stdout=subprocess.DEVNULL)
    with open(target, "rb") as f:
        return target, f.read()


failures = []
first, bytes1 = make("first.zip")
_, bytes2 = make("second.zip")
if bytes1 != bytes2:
    failures.append("two zips of one commit differ")
with zipfile.ZipFile(first) as z:
    names = z.namelist()
    wanted = [f"{folder}/{n}" for n in
              ("tabula.exe", "README.txt", "LICENSE.txt", "LICENSE-Liberation.txt", "LICENSE-LeckerliOne.txt")]
    if names != wanted:
        failures.append(f"the zip holds {names}, not {wanted}")
    with open(program, "rb") as f:
        if z.read(f"{folder}/tabula.exe") != f.read():
            failures.append("the zip's tabula.exe is not the program built")
    for name in wanted[1:]:
        text = z.read(name)
        if b"\n" in text.replace(b"\r\n", b""):
            failures.append(f"{name} has a line end that is not Windows'")
    if any(i.date_time != (2025, 12, 17, 19, 33, 20) for i in z.infolist()):
        failures.append(f"entries are not dated SOURCE_DATE_EPOCH: {[i.date_time for i in z.infolist()]}")
# A program that was not built is an error, not a zip without it.
missing = subprocess.run([sys.executable, os.path.join(root, "packaging", "windows", "make-zip.py"), root,
                          os.path.join(outdir, "no-such.exe"), os.path.join(outdir, "none.zip"), folder],
                         env=env, capture_output=True, text=True)
if missing.returncode == 0 or os.path.exists(os.path.join(outdir, "none.zip")):
    failures.append("a missing program still made a zip")

for failure in failures:
    print("FAIL:", failure)
print("PASS" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""The Debian package: cpack makes it from the build folder, its control
fields name the shared libraries it needs, it holds the program, the manual
page, the README with its pictures and the completion under /usr and nothing else, and the
program unpacked from it runs, --print from another folder included.

Usage: debian_package_test.py BUILD_FOLDER SOURCE_FOLDER"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

FILES = {
    "./usr/bin/tallypad": None,
    "./usr/share/man/man1/tallypad.1": "doc/tallypad.1",
    "./usr/share/doc/tallypad/README.md": "README.md",
    "./usr/share/bash-completion/completions/tallypad": "completion/tallypad",
}
# The README's pictures, beside it as its links expect.
for _picture in ("addition", "subtraction", "multiplication", "division", "division-answers",
                 "division-exact", "division-exact-answers"):
    FILES[f"./usr/share/doc/tallypad/doc/pictures/{_picture}.png"] = f"doc/pictures/{_picture}.png"
FORMAT = '"Weekly sums","Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n'


def check(condition, what):
    if not condition:
        raise SystemExit(f"FAILED: {what}")
    print(f"ok: {what}")


def output(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, check=True, timeout=120,
                          **options).stdout


class KeptFile:
    """cpack installs through the build folder's install script, which writes
    install_manifest.txt there: put back what was there before."""

    def __init__(self, path):
        self.path = path
        self.before = open(path, "rb").read() if os.path.exists(path) else None

    def restore(self):
        if self.before is None:
            if os.path.exists(self.path):
                os.remove(self.path)
        else:
            with open(self.path, "wb") as f:
                f.write(self.before)


def main():
    build, source = map(os.path.abspath, sys.argv[1:3])
    if shutil.which("dpkg-deb") is None:
        print("dpkg-deb is not installed: the Debian package is not built")
        raise SystemExit(77)
    top = tempfile.mkdtemp(prefix="tally-deb-")
    manifest = KeptFile(os.path.join(build, "install_manifest.txt"))
    try:
        made = subprocess.run(["cpack", "-G", "DEB", "--config",
                               os.path.join(build, "CPackConfig.cmake"), "-B", f"{top}/out"],
                              cwd=top, capture_output=True, text=True, timeout=120)
        manifest.restore()
        check(made.returncode == 0, "cpack -G DEB makes a package" +
              ("" if made.returncode == 0 else f": {made.stdout}{made.stderr}"))
        packages = glob.glob(f"{top}/out/*.deb")
        check(len(packages) == 1, f"one package: {packages}")
        deb = packages[0]

        fields = {name: output("dpkg-deb", "-f", deb, name).strip()
                  for name in ("Package", "Version", "Depends", "Description")}
        check(fields["Package"] == "tallypad", f"named tallypad: {fields['Package']}")
        depends = [d.split()[0] for d in fields["Depends"].split(", ")]
        # curses and the C++ runtime are linked into the program, libharu is not.
        check("libc6" in depends and any(d.startswith("libhpdf") for d in depends) and
              not any(d.startswith(("libncurses", "libtinfo", "libstdc++")) for d in depends),
              f"depends on the shared libraries it links: {fields['Depends']}")
        summary, _, long_text = fields["Description"].partition("\n")
        check(summary.strip() != "" and long_text.strip() != "",
              f"a summary and a description: {summary!r}")

        listed = output("dpkg-deb", "-c", deb).splitlines()
        files = {line.split()[-1] for line in listed if not line.startswith("d")}
        check(files == set(FILES), f"the package's files and no other: {sorted(files)}")

        root = os.path.join(top, "root")
        output("dpkg", "-x", deb, root)
        for inside, original in FILES.items():
            if original:
                with open(os.path.join(root, inside), "rb") as a, \
                        open(os.path.join(source, original), "rb") as b:
                    check(a.read() == b.read(), f"{inside} is {original}")
        program = os.path.join(root, "usr/bin/tallypad")
        env = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
        version = output(program, "--version", env=env)
        check(version == f"tallypad {fields['Version']}\n",
              f"--version gives the package's version: {version!r}")
        check(output(program, "--help", env=env).startswith("Usage: tallypad"), "--help runs")

        home, elsewhere = os.path.join(top, "home"), os.path.join(top, "elsewhere")
        os.mkdir(home)
        os.mkdir(elsewhere)
        with open(os.path.join(home, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(FORMAT)
        output(program, "--print", "Weekly sums", "--answers", "2", cwd=elsewhere,
               env={**env, "TALLYPAD_HOME": home, "TALLYPAD_PRINTER": "job.prn"})
        check(os.path.getsize(os.path.join(elsewhere, "job.prn")) > 0,
              "--print of a format in TALLYPAD_HOME from another folder")
    finally:
        manifest.restore()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()

"""What an install puts in place, under its prefix, and what each file is made
from: the install test and the Debian package test check the same list."""
import glob
import gzip
import os

# Each installed file and its source: a path in the source folder, read
# through gzip where the build compresses it; None for the program.
FILES = {
    "bin/tallypad": None,
    "share/man/man1/tallypad.1.gz": "doc/tallypad.1",
    "share/doc/tallypad/README.md": "README.md",
    "share/doc/tallypad/copyright": "packaging/copyright",
    "share/doc/tallypad/changelog.gz": "packaging/changelog",
    "share/bash-completion/completions/tallypad": "completion/tallypad",
    "share/applications/tallypad.desktop": "packaging/tallypad.desktop",
    "share/icons/hicolor/scalable/apps/tallypad.svg": "packaging/tallypad.svg",
}
# The README's pictures, beside it as its links expect.
for _picture in ("addition", "subtraction", "multiplication", "division", "division-answers"):
    FILES[f"share/doc/tallypad/doc/pictures/{_picture}.png"] = f"doc/pictures/{_picture}.png"


def check(condition, what):
    if not condition:
        raise SystemExit(f"FAILED: {what}")
    print(f"ok: {what}")


def installed_text(path):
    """A file's bytes as installed, uncompressed when it is a .gz."""
    with (gzip.open if path.endswith(".gz") else open)(path, "rb") as f:
        return f.read()


def check_files(prefix, source):
    """The files under prefix are those of FILES, each made from its source."""
    found = {os.path.relpath(os.path.join(folder, name), prefix)
             for folder, _, names in os.walk(prefix) for name in names}
    check(found == set(FILES), f"the installed files and no other: {sorted(found ^ set(FILES))}")
    for inside, original in FILES.items():
        if original:
            with open(os.path.join(source, original), "rb") as f:
                check(installed_text(os.path.join(prefix, inside)) == f.read(),
                      f"{inside} is {original}")


class KeptManifests:
    """An install through the build folder's install script writes
    install_manifest.txt there, one per component when cpack installs: put
    back what was there before."""

    def __init__(self, build):
        self.pattern = os.path.join(build, "install_manifest*.txt")
        self.before = {}
        for path in glob.glob(self.pattern):
            with open(path, "rb") as f:
                self.before[path] = f.read()

    def restore(self):
        for path in glob.glob(self.pattern):
            if path not in self.before:
                os.remove(path)
        for path, content in self.before.items():
            with open(path, "wb") as f:
                f.write(content)

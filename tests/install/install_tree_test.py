#!/usr/bin/env python3
"""cmake --install into a scratch prefix: the files it puts in place, each
made from its source, the program built here among them; the desktop entry
is one desktop-file-validate accepts, starts the installed program in a
terminal and shows the installed icon, in the Education menu and found by
the words a teacher would search for; the icon is an SVG.

Usage: install_tree_test.py BUILD_FOLDER SOURCE_FOLDER"""
import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from install_support import KeptManifests, check, check_files

SEARCH_WORDS = ["worksheet", "arithmetic", "maths", "math", "practice", "decimals", "addition",
                "subtraction", "multiplication", "division"]


def check_desktop_entry(prefix):
    path = os.path.join(prefix, "share/applications/tallypad.desktop")
    if shutil.which("desktop-file-validate") is None:
        print("skipped: desktop-file-validate is not installed "
              "(package desktop-file-utils; scripts/deps test installs it)")
    else:
        run = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True,
                             timeout=60)
        check(run.returncode == 0 and run.stdout + run.stderr == "",
              f"desktop-file-validate accepts the entry: {run.stdout}{run.stderr}")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    keys = entry["Desktop Entry"]
    # The program's data folder, when started from a menu, is its desktop start's.
    command = keys.get("Exec", "").split()
    check(command == ["tallypad", "--desktop"], f"Exec starts tallypad --desktop: {command}")
    check(os.access(os.path.join(prefix, "bin", command[0]), os.X_OK),
          f"Exec's program is the one installed: {command[0]}")
    check(keys.get("Terminal") == "true", f"it runs in a terminal: {keys.get('Terminal')}")
    check("Education" in keys.get("Categories", "").split(";"),
          f"in the Education menu: {keys.get('Categories')}")
    words = {word.lower() for word in keys.get("Keywords", "").split(";")}
    check(not set(SEARCH_WORDS) - words,
          f"found by {SEARCH_WORDS}: missing {sorted(set(SEARCH_WORDS) - words)}")
    icon = os.path.join(prefix, "share/icons/hicolor/scalable/apps", keys.get("Icon", "") + ".svg")
    check(os.path.isfile(icon), f"its icon is installed in the hicolor theme: {icon}")
    root = ElementTree.parse(icon).getroot()
    width, height = root.get("viewBox", "0 0 0 0").split()[2:]
    check(root.tag == "{http://www.w3.org/2000/svg}svg" and width == height != "0",
          f"the icon is a square SVG: {root.tag} {root.get('viewBox')}")


def main():
    build, source = map(os.path.abspath, sys.argv[1:3])
    top = tempfile.mkdtemp(prefix="tally-install-")
    manifests = KeptManifests(build)
    try:
        made = subprocess.run(["cmake", "--install", build, "--prefix", top],
                              capture_output=True, text=True, timeout=120)
        manifests.restore()
        check(made.returncode == 0, f"cmake --install: {made.stdout}{made.stderr}")
        check_files(top, source)
        with open(os.path.join(build, "tallypad"), "rb") as built, \
                open(os.path.join(top, "bin/tallypad"), "rb") as installed:
            check(built.read() == installed.read(), "bin/tallypad is the program built here")
        check_desktop_entry(top)
    finally:
        manifests.restore()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()

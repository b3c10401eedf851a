#!/usr/bin/env python3
"""The manual page: groff reads it without a warning, it has the sections a
manual page of a program has, it is of the program's version, and it names
what --help names (every option, every setting and its key in the settings
file) and no option --help does not; the README names them too.

Usage: man_page_test.py TALLYPAD PAGE README"""
import re
import shutil
import subprocess
import sys

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES", "ENVIRONMENT",
            "EXIT STATUS", "EXAMPLES"]
OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")


def check(condition, what):
    if not condition:
        raise SystemExit(f"FAILED: {what}")
    print(f"ok: {what}")


def settings_in(help_text):
    """Each setting --help describes, the ends of a range such as
    TALLYPAD_DRIVE_A..H spelt out, and every TALLYPAD_ word it uses."""
    names = set(re.findall(r"\bTALLYPAD_[A-Z_]+", help_text))
    section = help_text.partition("\nSettings:")[2].partition("\n")[2]
    for line in section.splitlines():
        if not line.startswith("  "):
            break
        word = line.split()[0]
        first, dots, last = word.partition("..")
        names.add(first)
        if dots:
            names.add(first[:-len(last)] + last)
    return names


def keys_in(help_text):
    """The settings file's key of each setting --help describes, the ends of a
    range such as drive-a..h spelt out."""
    keys = set()
    section = help_text.partition("\nSettings:")[2].partition("\n")[2]
    for line in section.splitlines():
        if not line.startswith("  "):
            break
        first, dots, last = line.split()[1].partition("..")
        keys.add(first)
        if dots:
            keys.add(first[:-len(last)] + last)
    return keys


def main():
    binary, page, readme = sys.argv[1:4]
    if shutil.which("groff") is None:
        print("groff is not installed (package groff-base): the manual page is not checked")
        raise SystemExit(77)

    lint = subprocess.run(["groff", "-ww", "-man", "-z", page], capture_output=True, text=True)
    check(lint.returncode == 0 and lint.stdout == "" and lint.stderr == "",
          f"groff -ww -man -z reads it without a word: {lint.stderr!r}")

    # Plain text, without hyphenation, on lines long enough that no name breaks.
    shown = subprocess.run(["groff", "-man", "-Tascii", "-rHY=0", "-rLL=200n", "-P-cbou", page],
                           capture_output=True, text=True, check=True).stdout
    headings = [line for line in shown.splitlines() if re.fullmatch(r"[A-Z][A-Z ]+", line)]
    check(all(s in headings for s in SECTIONS), f"the sections {SECTIONS}: {headings}")

    help_text = subprocess.run([binary, "--help"], capture_output=True, text=True,
                               check=True).stdout
    version = subprocess.run([binary, "--version"], capture_output=True, text=True,
                             check=True).stdout.strip()
    check(version in shown.splitlines()[-1], f"the page is of {version!r}")
    help_options = set(OPTION.findall(help_text))
    check(set(OPTION.findall(shown)) == help_options,
          f"the page's options are those of --help: {sorted(help_options)}")
    settings = settings_in(help_text)
    check({"TALLYPAD_HOME", "TALLYPAD_SHEET", "TALLYPAD_DRIVE_H", "ESCDELAY"} <= settings,
          f"the settings of --help read: {sorted(settings)}")
    missing = sorted(s for s in settings if not re.search(rf"\b{s}\b", shown))
    check(not missing, f"every setting of --help in the page: missing {missing}")

    keys = keys_in(help_text)
    check({"home", "printer", "drive-a", "drive-h", "escdelay"} <= keys,
          f"the settings file's keys of --help read: {sorted(keys)}")
    missing = sorted(k for k in keys if not re.search(rf"(?<![\w-]){k}(?![\w-])", shown))
    check(not missing, f"every key of the settings file in the page: missing {missing}")

    with open(readme) as f:
        readme_text = f.read()
    missing = sorted(w for w in help_options | settings | keys if w not in readme_text)
    check(not missing, f"every option and setting of --help in the README: missing {missing}")


if __name__ == "__main__":
    main()

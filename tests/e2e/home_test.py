#!/usr/bin/env python3
"""TALLYPAD_HOME: the data folder of --list, --print and the menus, started
from another folder; relative settings still meaning the start folder; and a
folder that is not there refused at start."""
import os
import shutil
import subprocess
import sys
import tempfile

from tmux_support import Session

HOME_FORMATS = '"Weekly sums","Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n'
OTHER_FORMATS = '"Elsewhere","Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n'


def check(condition, what):
    if not condition:
        raise SystemExit(f"FAILED: {what}")
    print(f"ok: {what}")


def run(binary, cwd, *args, env=None):
    settings = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
    settings.update(env or {})
    return subprocess.run([binary, *args], cwd=cwd, env=settings, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=30)


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def command_line(binary, top):
    start = os.path.join(top, "start")
    home = os.path.join(start, "data")
    os.makedirs(home)
    write(os.path.join(home, "TLYPAD3.DAT"), HOME_FORMATS)
    write(os.path.join(start, "TLYPAD3.DAT"), OTHER_FORMATS)
    at_home = {"TALLYPAD_HOME": home}

    listed = run(binary, start, "--list", env=at_home)
    check(listed.returncode == 0 and listed.stdout.startswith("Weekly sums  Addition"),
          "--list reads the data folder, not the current one")
    relative = run(binary, start, "--list", env={"TALLYPAD_HOME": "data"})
    check(relative.stdout == listed.stdout, "a relative TALLYPAD_HOME is taken from the start")

    made = run(binary, start, "--print", "Weekly sums", env=at_home)
    pdf = made.stdout.strip()
    check(made.returncode == 0 and os.path.isabs(pdf) and
          os.path.dirname(pdf) == os.path.realpath(home) and os.path.isfile(pdf),
          "the default PDF is made in the data folder and its path opens from anywhere")

    printed = run(binary, start, "--print", "Weekly sums",
                  env={**at_home, "TALLYPAD_PRINTER": "out.prn"})
    check(printed.returncode == 0 and os.path.getsize(os.path.join(start, "out.prn")) > 0 and
          not os.path.exists(os.path.join(home, "out.prn")),
          "a relative printer file lands in the start folder")

    before = sorted(os.listdir(start))
    write(os.path.join(top, "a file"), "")
    refusals = [
        ("a missing folder refused for --list", ["--list"], os.path.join(top, "gone"),
         f"tallypad: TALLYPAD_HOME '{top}/gone': no such folder\n"),
        ("a missing folder refused for --print", ["--print", "Weekly sums"], "gone",
         "tallypad: TALLYPAD_HOME 'gone': no such folder\n"),
        ("a missing folder refused for the menus", [], "gone",
         "tallypad: TALLYPAD_HOME 'gone': no such folder\n"),
        ("a file is not a folder", ["--list"], os.path.join(top, "a file"),
         f"tallypad: TALLYPAD_HOME '{top}/a file': not a folder\n"),
    ]
    for name, args, folder, message in refusals:
        refused = run(binary, start, *args, env={"TALLYPAD_HOME": folder})
        check(refused.returncode == 1 and refused.stdout == "" and refused.stderr == message,
              f"{name}: status {refused.returncode}, {refused.stderr!r}")
    check(sorted(os.listdir(start)) == before, "a refused start leaves no file")
    helped = run(binary, start, "--help", env={"TALLYPAD_HOME": "gone"})
    check(helped.returncode == 0 and "TALLYPAD_HOME" in helped.stdout,
          "--help, which opens no file, still works")


def menus(binary, top):
    home = os.path.join(top, "menu-home")
    os.makedirs(home)
    write(os.path.join(home, "TLYPAD3.DAT"), HOME_FORMATS)
    with Session(binary, env={"TALLYPAD_HOME": home, "TALLYPAD_DRIVE_A": "stick"}) as s:
        os.makedirs(os.path.join(s.work, "stick"))
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        s.keys("Right", "Enter")
        s.wait_text("Backup data file", "the Files menu")
        s.text("b")
        s.wait_for(lambda: "Backup data file to which drive ?" in s.row(13), "drive prompt")
        s.text("a")
        s.wait_for(lambda: "Y/N" in s.row(13), "the confirmation")
        s.text("y")
        s.wait_for(lambda: "<Enter> to select" in s.row(25), "menu hints back")
        copy = os.path.join(s.work, "stick", "TLYPAD3.DAT")
        s.check(os.path.isfile(copy) and open(copy, newline="").read() == HOME_FORMATS,
                "the menus back up the data folder's file to a drive relative to the start")
        s.check(not any(n.startswith(("TLYPAD3", "TEMP")) for n in os.listdir(s.work)),
                "nothing of the program's files in the start folder")
        s.keys("Escape", "Escape")
        s.wait_text("GOOD BYE", "the farewell", 3)


def main():
    binary = os.path.abspath(sys.argv[1])
    top = tempfile.mkdtemp(prefix="tally-home-")
    try:
        command_line(binary, top)
        menus(binary, top)
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()

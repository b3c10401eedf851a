#!/usr/bin/env python3
"""The settings file, run for real: a wrong line stops the program with
status 2 and one line naming the file and the line, before the screen is
drawn or a file is made; --settings names where each value came from; and
--desktop makes the XDG data folder and keeps its data there, while a start
from a shell keeps the current folder."""
import os
import pty
import shutil
import subprocess
import sys
import tempfile

from screen_walk import walk_to
from tmux_support import Session

FORMATS = '"Desktop sums","Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n'


def check(condition, what):
    if not condition:
        raise SystemExit(f"FAILED: {what}")
    print(f"ok: {what}")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)


def environment(home, **more):
    """The test's environment without any setting of the machine's own: a
    home of the test's, no XDG folders, no TALLYPAD_ variable."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("TALLYPAD_", "XDG_")) and k != "ESCDELAY"}
    env.update(HOME=home, **more)
    return env


def run(binary, cwd, env, *args):
    return subprocess.run([binary, *args], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=30)


def refused_file(binary, top):
    home = os.path.join(top, "refused")
    conf = os.path.join(home, ".config", "tallypad", "tallypad.conf")
    write(conf, "# mine\npaper = a4\nprinter: |lp\n")
    message = f"tallypad: {conf}:3: not a line of key = value\n"
    start = os.path.join(top, "refused-start")
    os.makedirs(start)
    env = environment(home)
    for args in (["--list"], ["--settings"], ["--print", "Weekly"]):
        refused = run(binary, start, env, *args)
        check(refused.returncode == 2 and refused.stdout == "" and refused.stderr == message,
              f"{args[0]}: status 2 and one line: {refused.returncode} {refused.stderr!r}")
    helped = run(binary, start, env, "--help")
    check(helped.returncode == 0 and "tallypad.conf" in helped.stdout,
          "--help reads no settings file and names it")
    check(os.listdir(start) == [], "nothing made in the start folder")
    # The menus, on a terminal: every byte the program writes is the line,
    # so no screen was drawn, not even one taken away again.
    controller, terminal = pty.openpty()
    menus = subprocess.Popen([binary], cwd=start, env={**env, "TERM": "xterm-256color"},
                             stdin=terminal, stdout=terminal, stderr=terminal)
    os.close(terminal)
    written = b""
    while True:
        try:
            chunk = os.read(controller, 4096)
        except OSError:  # the terminal's other end is closed: all is read
            break
        if not chunk:
            break
        written += chunk
    os.close(controller)
    status = menus.wait(timeout=30)
    check(status == 2, f"the menus refused with status 2: {status}")
    check(written == message.replace("\n", "\r\n").encode(),
          f"only the line on the terminal: {written!r}")
    check(os.listdir(start) == [], "no file of the program made")


def origins(binary, top):
    home = os.path.join(top, "origins")
    conf = os.path.join(home, "own", "tallypad", "tallypad.conf")
    write(conf, "\nprinter = pdf:~/pdfs\n")
    env = environment(home, XDG_CONFIG_HOME=os.path.join(home, "own"), TALLYPAD_PAPER="a4")
    told = run(binary, top, env, "--settings")
    lines = told.stdout.splitlines()
    check(told.returncode == 0 and told.stderr == "", f"--settings runs: {told.stderr!r}")
    check(f"printer  = pdf:{home}/pdfs  ({conf}:2)" in lines,
          f"a value from the file, its ~/ expanded, and its line: {lines}")
    check("paper    = a4  (TALLYPAD_PAPER)" in lines, "a value from the environment")
    check("escdelay = 100  (default)" in lines, "a default")


def desktop(binary, top):
    home = os.path.join(top, "desktop")
    os.makedirs(home)
    data = os.path.join(home, ".local", "share", "tallypad")
    # From a shell, the current folder stays the data folder and nothing is made.
    write(os.path.join(top, "shell", "TLYPAD3.DAT"), FORMATS)
    listed = run(binary, os.path.join(top, "shell"), environment(home), "--list")
    check(listed.returncode == 0 and listed.stdout.startswith("Desktop sums"),
          f"a start from a shell reads the current folder: {listed.stderr!r}")
    check(not os.path.exists(os.path.join(home, ".local")), "and makes no data folder")

    with Session(binary, env={"HOME": home, "XDG_DATA_HOME": "", "XDG_CONFIG_HOME": ""},
                 args=["--desktop"]) as s:
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        s.check(os.path.isdir(data), "--desktop made ~/.local/share/tallypad")
        s.check(os.stat(data).st_mode & 0o777 == 0o700, "readable by its owner alone")
        write(os.path.join(data, "TLYPAD3.DAT"), FORMATS)
        walk_to(s, "format list")
        s.wait_text("Desktop sums", "the data folder's format in the list")
        s.keys("Escape", "Escape", "Escape", "Escape")
        s.wait_text("GOOD BYE", "the farewell", 3)
        s.check(s.exit_status() == 0, "ended at the menu bar")
        s.check([n for n in os.listdir(s.work) if n.startswith("TLYPAD3")] == [],
                "nothing of the program's files in the folder it was started in")

    # A home setting names the data folder of a desktop start too.
    own = os.path.join(top, "own-data")
    write(os.path.join(own, "TLYPAD3.DAT"), FORMATS.replace("Desktop", "Own"))
    with Session(binary, env={"HOME": home, "TALLYPAD_HOME": own}, args=["--desktop"]) as s:
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        walk_to(s, "format list")
        s.wait_text("Own sums", "the home setting's format in the list")
        s.keys("Escape", "Escape", "Escape", "Escape")
        s.check(s.exit_status() == 0, "ended at the menu bar")


def main():
    binary = os.path.abspath(sys.argv[1])
    top = tempfile.mkdtemp(prefix="tally-settings-")
    try:
        refused_file(binary, top)
        origins(binary, top)
        desktop(binary, top)
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Prints the list of formats from the real program to print commands that
go wrong: one that never reads a job larger than a pipe holds, which Ctrl+C
and SIGTERM still end at once, and one that fails with a message of its own,
which the bottom row shows under the printer box."""
import os
import signal
import sys
import time

from screen_walk import walk_to
from tmux_support import Session

BIN = sys.argv[1]


def write_formats(s, count):
    record = '"Week {}","Subtraction",4,5,2,0,2,1,0,"10","99","10","99","",""\r\n'
    with open(os.path.join(s.work, "TLYPAD3.DAT"), "w", newline="") as f:
        f.write("".join(record.format(i) for i in range(1, count + 1)))


def print_list(s):
    s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
    walk_to(s, "formats menu")
    s.keys("p")
    s.wait_text("List of formats will be printed Y/N ?", "the list question")
    s.text("y")


def gone(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    return False


def never_reads(name, end, status):
    # The command notes its process id in the program's folder, then sleeps.
    env = {"TALLYPAD_PRINTER": "|echo $$ > command.pid; exec sleep 100000"}
    with Session(BIN, env=env) as s:
        write_formats(s, 5000)
        print_list(s)
        pid_file = os.path.join(s.work, "command.pid")
        s.wait_for(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(),
                   f"{name}: the command's process id")
        command = int(open(pid_file).read())
        time.sleep(0.5)  # the pipe is full and the program waits in its write
        start = time.time()
        end(s)
        got = s.exit_status(timeout=5)
        s.check(got == status, f"{name}: exit status {status} (got {got})")
        s.check(time.time() - start < 5, f"{name}: ended at once")
        s.check(s.modes_restored(), f"{name}: terminal modes restored")
        s.check(gone(command), f"{name}: the print command was ended too")


def says_why():
    env = {"TALLYPAD_PRINTER":
           "|cat >/dev/null; echo 'lp: The printer or class does not exist' >&2; exit 1"}
    words = "lp: The printer or class does not exist"
    with Session(BIN, env=env) as s:
        write_formats(s, 3)
        print_list(s)
        s.wait_text("PRINTER NOT READY", "the printer box")
        s.check(s.row(25).strip() == words, "the command's words on row 25")
        s.check(all(words not in s.row(r) for r in range(1, 25)),
                "and nowhere else on the screen")
        s.keys("Escape")
        s.wait_for(lambda: "PRINTER NOT READY" not in "".join(s.screen()), "the box erased")
        s.check(words not in s.row(25), "row 25 without the command's words")
        s.keys("Escape", "Escape", "Escape")
        s.wait_text("GOOD BYE", "the farewell")
        s.check(s.exit_status() == 0, "exit status 0")


def main():
    never_reads("SIGTERM", lambda s: os.kill(s.pid(), signal.SIGTERM), 128 + 15)
    never_reads("Ctrl+C", lambda s: s.keys("C-c"), 128 + 2)
    says_why()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Every way out of the real program, in a tmux pane: each gives its exit
status and leaves the terminal modes as they were, and nothing typed at the
end reaches the shell. Also the terminal types that are refused, and the pty
closed under the program."""
import os
import fcntl
import pty
import select
import signal
import struct
import sys
import termios
import time

from tmux_support import Session

BIN = sys.argv[1]
TITLE = "TALLY-PAD 3 v1.0"


def esc(s):
    s.keys("Escape")


def esc_typing(s):
    esc(s)
    s.wait_text("GOOD BYE", "the farewell", 3)
    s.text("x", "y", "z")  # typed during the one-second farewell


def send(sig):
    return lambda s: os.kill(s.pid(), sig)


def in_menu(sig):
    def act(s):
        s.keys("Enter")
        s.wait_for(lambda: "Create" in s.row(4), "the Worksheets menu")
        os.kill(s.pid(), sig)
    return act


def ctrl_c(s):
    s.keys("C-c")


# name, pane height, action once the screen shows, exit status
ENDINGS = [
    ("Esc at the bar", 25, esc, 0),
    ("keys typed during the farewell", 25, esc_typing, 0),
    ("SIGTERM", 25, send(signal.SIGTERM), 128 + 15),
    ("SIGTERM in a menu", 25, in_menu(signal.SIGTERM), 128 + 15),
    ("SIGHUP", 25, send(signal.SIGHUP), 128 + 1),
    ("SIGINT", 25, send(signal.SIGINT), 128 + 2),
    ("Ctrl+C", 25, ctrl_c, 128 + 2),
    ("SIGQUIT", 25, send(signal.SIGQUIT), 128 + 3),
    ("SIGSEGV", 25, send(signal.SIGSEGV), 128 + 11),
    ("Ctrl+C at the small-terminal notice", 24, ctrl_c, 128 + 2),
]


def run_ending(name, height, act, status):
    with Session(BIN, height=height) as s:
        if height < 25:
            s.wait_text("Ctrl+C quits", f"{name}: the enlarge notice")
            s.check("80 x 24" in s.row(1) and "80 x 25" in " ".join(s.screen()),
                    f"{name}: the notice names the size now and the size needed")
        else:
            s.wait_for(lambda: TITLE in s.row(1), f"{name}: the title row")
        act(s)
        got = s.exit_status()
        s.check(got == status, f"{name}: exit status {status} (got {got})")
        s.check(s.modes_restored(), f"{name}: terminal modes restored")
        s.check(s.leftover_input() == b"", f"{name}: no input left for the shell")


def run_refused(name, env):
    with Session(BIN, env=env) as s:
        got = s.exit_status()
        s.check(got == 1, f"{name}: exit status 1 (got {got})")
        s.wait_text("tallypad: cannot use the terminal type", f"{name}: the message")
        return " ".join(s.screen())


def pty_closed():
    """The terminal goes away under the program: it ends as for SIGHUP."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(BIN, [BIN])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen, end = b"", time.time() + 10
    while b"TALLY-PAD" not in seen and time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                seen += os.read(fd, 65536)
            except OSError:
                break
    os.close(fd)
    end = time.time() + 10
    while time.time() < end:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            got = os.waitstatus_to_exitcode(status)
            if got != 128 + 1:
                raise SystemExit(f"FAILED: pty closed: exit status 129 (got {got})")
            print("ok: pty closed: exit status 129")
            return
        time.sleep(0.05)
    os.kill(pid, signal.SIGKILL)
    raise SystemExit("FAILED: pty closed: the program did not end")


def main():
    for row in ENDINGS:
        run_ending(*row)
    text = run_refused("TERM=dumb", {"TERM": "dumb"})
    if "type dumb" not in text:
        raise SystemExit("FAILED: TERM=dumb is named")
    text = run_refused("empty TERM", {"TERM": ""})
    if "(TERM not set)" not in text:
        raise SystemExit("FAILED: an empty TERM is named as not set")
    text = run_refused("TERM with an escape", {"TERM": "dumb\x1b[2J"})
    if "type dumb?[2J" not in text:
        raise SystemExit("FAILED: a TERM's control bytes are masked in the message")
    print("ok: refused types are named")
    pty_closed()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs the real program in an 80 x 25 tmux pane: the start screen, a right
arrow moving the highlight, and Esc giving the farewell, exit status 0 and a
terminal left as it was."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BIN = os.path.abspath(sys.argv[1])
SOCKET = f"tally-e2e-{os.getpid()}"
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, *args], check=check,
                          capture_output=True, text=True).stdout


def screen_text():
    return tmux("capture-pane", "-p", "-t", "e2e").split("\n")


def row_backgrounds(row):
    """Background colour number of each cell of a row (1-based), from tmux's
    own rendering of the pane with attributes."""
    line = tmux("capture-pane", "-p", "-e", "-t", "e2e").split("\n")[row - 1]
    backgrounds, bg, pos = [], None, 0
    for match in SGR.finditer(line):
        backgrounds += [bg] * len(line[pos:match.start()])
        params = [int(p) if p else 0 for p in match.group(1).split(";")]
        i = 0
        while i < len(params):
            p = params[i]
            if p == 0 or p == 49:
                bg = None
            elif 40 <= p <= 47:
                bg = p - 40
            elif 100 <= p <= 107:
                bg = p - 100 + 8
            elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                if p == 48:
                    bg = params[i + 2]
                i += 2
            i += 1
        pos = match.end()
    backgrounds += [bg] * len(line[pos:])
    return backgrounds


def wait_for(predicate, what, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        if predicate():
            return
        time.sleep(0.05)
    print("\n".join(screen_text()))
    raise SystemExit(f"FAILED: timed out waiting for {what}")


def check(condition, what):
    if not condition:
        print("\n".join(screen_text()))
        raise SystemExit(f"FAILED: {what}")
    print(f"ok: {what}")


def main():
    work = tempfile.mkdtemp(prefix="tally-e2e-")
    status_file = os.path.join(work, "status")
    shell = (f"stty -a > {work}/before; cd {work}; TERM=xterm-256color {BIN}; "
             f"echo $? > {status_file}.tmp; stty -a > {work}/after; "
             f"mv {status_file}.tmp {status_file}; sleep 30")
    tmux("new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25", "sh", "-c", shell)
    try:
        wait_for(lambda: "TALLY-PAD 3 v1.0" in screen_text()[0], "the title row")
        rows = screen_text()
        check(rows[0][31:49] == " TALLY-PAD 3 v1.0 ", "title at columns 32-49")
        check(rows[1].startswith("       Worksheets       Files       Utilitys       Help"),
              "menu bar")
        check("<Enter> to select" in rows[24] and "<Esc> to exit" in rows[24], "hint row")
        check(re.search(r"\d{1,2}:\d\d [ap]m", rows[0][69:]) is not None, "clock at column 71")
        check(chr(0x2192) in rows[24], "CP437 arrows drawn as Unicode")

        bg = row_backgrounds(2)
        check(bg[7] == 1 and bg[24] == 6, "Worksheets highlighted red, Files on cyan")
        tmux("send-keys", "-t", "e2e", "Right")
        wait_for(lambda: row_backgrounds(2)[24] == 1, "Files highlighted")
        check(row_backgrounds(2)[7] == 6, "Worksheets back on cyan")

        tmux("send-keys", "-t", "e2e", "Escape")
        wait_for(lambda: any("GOOD BYE" in r for r in screen_text()), "the farewell", 3)
        check(screen_text()[10][34:42] == "GOOD BYE", "GOOD BYE at row 11, column 35")
        wait_for(lambda: os.path.exists(status_file), "the program to end")
        with open(status_file) as f:
            check(f.read().strip() == "0", "exit status 0")
        with open(f"{work}/before") as b, open(f"{work}/after") as a:
            check(b.read() == a.read(), "terminal modes restored")
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

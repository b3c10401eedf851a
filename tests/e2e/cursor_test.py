#!/usr/bin/env python3
"""The name entry's block cursor is really shown, on every terminal type we
run on, tmux's own types among them: hidden at the design's action line,
shown at row 23 over the next cell of the field, following the name as it is
typed, still shown after the terminal was too small for a moment, and hidden
again once the name is taken."""
import sys
import time

from screen_walk import walk_to
from tmux_support import Session

TERMINAL_TYPES = ["screen", "screen-256color", "tmux-256color", "xterm-256color", "linux"]


def expect_cursor(s, term, what, shown, row=None, col=None):
    end = time.time() + 3
    while True:
        got_shown, got_row, got_col = s.cursor()
        if got_shown == shown and (not shown or (got_row, got_col) == (row, col)):
            print(f"ok: TERM={term}: {what}")
            return
        if time.time() > end:
            state = f"shown at {got_row}, {got_col}" if got_shown else "hidden"
            raise SystemExit(f"FAILED: TERM={term}: {what} (the cursor is {state})")
        time.sleep(0.05)


def run(binary, term):
    with Session(binary, env={"TERM": term}) as s:
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), f"TERM={term}: the title row")
        expect_cursor(s, term, "no cursor at the bar", False)
        walk_to(s, "name entry")
        expect_cursor(s, term, "the cursor at the start of the field", True, 23, 31)
        s.text("T", "e")
        expect_cursor(s, term, "the cursor after two characters", True, 23, 33)
        s.resize(70, 20)
        s.wait_text("enlarge it", f"TERM={term}: the enlarge notice")
        s.resize(80, 25)
        expect_cursor(s, term, "the cursor back after a resize", True, 23, 33)
        s.keys("Enter")
        s.wait_text("Format name will be <Te> Y/N", f"TERM={term}: the confirmation")
        s.text("n")
        s.keys("Enter")
        s.wait_for(lambda: "Format name" not in s.row(23), f"TERM={term}: the question gone")
        expect_cursor(s, term, "no cursor back at the action line", False)


def main():
    for term in TERMINAL_TYPES:
        run(sys.argv[1], term)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Resizing the terminal redraws at once, with no key pressed: started at
80 x 24 the program shows the enlarge notice, grown to 80 x 25 the screen,
shrunk to 70 x 20 the notice with the new size, and grown again the same
screen as before. Done at the bar, in a menu, in a design step and in the
middle of a name entry; afterwards each state takes its next key as if
nothing had happened."""
import sys

from screen_walk import walk_to
from tmux_support import Session

TITLE = "TALLY-PAD 3 v1.0"
# Well above a redraw, far below the minute the clock would wait.
QUICK = 0.75



def at_bar(s):
    pass


def in_menu(s):
    walk_to(s, "worksheets menu")


def in_design_step(s):
    walk_to(s, "top question")


def in_name_entry(s):
    walk_to(s, "name entry")
    s.text("T", "e", "n", "s")
    s.wait_for(lambda: s.row(23)[30:34] == "Tens", "the name typed so far")


def highlight_moves(s):
    s.keys("Right")
    s.wait_for(lambda: s.row_backgrounds(2)[24] == 1, "Files highlighted")


def create_opens(s):
    s.text("c")
    s.wait_text("Multiplication", "the Create sub-menu")


def digits_taken(s):
    s.text("2")
    s.wait_text("Enter x to omit the middle number:", "the middle question")


def name_goes_on(s):
    s.text("x")
    s.keys("Enter")
    s.wait_text("Format name will be <Tensx> Y/N", "the confirmation of the whole name")


# name, how to get there from the bar, what its next key does
STATES = [
    ("the bar", at_bar, highlight_moves),
    ("a menu", in_menu, create_opens),
    ("a design step", in_design_step, digits_taken),
    ("the name entry", in_name_entry, name_goes_on),
]


def picture(s):
    """The text of rows 2-25, row 1 left of the clock, and the colours of the
    bar with its highlight."""
    rows = s.screen()
    return [rows[0][:69]] + rows[1:25] + [s.row_backgrounds(2)]


def notice_for(s, width, height):
    words = " ".join(s.screen())
    return f"{width} x {height}" in words and "enlarge it to 80 x 25" in words


def run_state(binary, name, reach, next_key):
    with Session(binary, height=24) as s:
        s.wait_for(lambda: notice_for(s, 80, 24), f"{name}: the notice at 80 x 24")
        s.resize(80, 25)
        s.wait_for(lambda: TITLE in s.row(1), f"{name}: the screen on growing to 80 x 25", QUICK)
        s.check(s.row(2).startswith("       Worksheets"), f"{name}: the bar drawn whole")
        reach(s)
        before = picture(s)

        s.resize(70, 20)
        s.wait_for(lambda: notice_for(s, 70, 20), f"{name}: the notice at 70 x 20", QUICK)
        s.resize(80, 25)
        s.wait_for(lambda: TITLE in s.row(1), f"{name}: the screen back at 80 x 25", QUICK)
        s.wait_for(lambda: picture(s) == before, f"{name}: the same screen as before", QUICK)
        print(f"ok: {name}: redrawn at once both ways, the same screen again")

        next_key(s)
        print(f"ok: {name}: the state was kept")


def main():
    for name, reach, next_key in STATES:
        run_state(sys.argv[1], name, reach, next_key)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs the real program in an 80 x 25 tmux pane: the start screen, a right
arrow moving the highlight, arrow keys whose bytes arrive slowly, and Esc
giving the farewell, exit status 0 and a terminal left as it was. Also that a
session writes nothing outside its own folder."""
import os
import re
import shutil
import sys
import tempfile
import time

from tmux_support import Session


def main():
    with Session(sys.argv[1]) as s:
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        s.check(s.row(1)[31:49] == " TALLY-PAD 3 v1.0 ", "title at columns 32-49")
        s.check(s.row(2).startswith("       Worksheets       Files       Utilitys       Help"),
                "menu bar")
        s.check("<Enter> to select" in s.row(25) and "<Esc> to exit" in s.row(25), "hint row")
        s.check(re.search(r"\d{1,2}:\d\d [ap]m", s.row(1)[69:]) is not None, "clock at column 71")
        s.check(chr(0x2192) in s.row(25), "CP437 arrows drawn as Unicode")

        bg = s.row_backgrounds(2)
        s.check(bg[7] == 1 and bg[24] == 6, "Worksheets highlighted red, Files on cyan")
        s.keys("Right")
        s.wait_for(lambda: s.row_backgrounds(2)[24] == 1, "Files highlighted")
        s.check(s.row_backgrounds(2)[7] == 6, "Worksheets back on cyan")

        # An arrow key whose bytes come 30 ms apart, as over ssh: still an arrow.
        s.split_key("Escape", "[C", 0.03)
        s.wait_for(lambda: s.row_backgrounds(2)[36] == 1, "Utilitys highlighted by a split arrow")
        s.keys("Right", "Right", "Enter")
        s.wait_for(lambda: "Create" in s.row(4), "the Worksheets menu")
        s.split_key("Escape", "OC", 0.03)  # a split right arrow in application mode: not the letter C
        s.wait_for(lambda: s.row_backgrounds(2)[24] == 1, "Files highlighted, the menu closed")
        s.check("Addition" not in s.row(9), "the split arrow did not run Create")

        # The tail of a sequence whose Esc timed out is dropped, not read as keys.
        s.keys("Right", "Right", "Right", "Enter", "Enter")
        s.wait_text("Addition", "the Create sub-menu")
        s.keys("Escape")
        time.sleep(0.3)
        s.text("[", "C")
        time.sleep(0.5)
        s.check("Addition" not in s.row(9) and "Create" in s.row(4),
                "Esc closed the sub-menu and its late tail did not open it again")
        s.keys("Escape")
        s.wait_for(lambda: "Create" not in s.row(4), "the Worksheets menu closed")

        s.keys("Escape")
        s.wait_text("GOOD BYE", "the farewell", 3)
        s.check(s.row(11)[34:42] == "GOOD BYE", "GOOD BYE at row 11, column 35")
        s.check(s.exit_status() == 0, "exit status 0")
        s.check(s.modes_restored(), "terminal modes restored")
    writes_only_in_its_folder(sys.argv[1])


def writes_only_in_its_folder(binary):
    """Run from an empty folder, with its own folder under a name with a
    blank: what the session writes stays in its folder, gone with it."""
    binary = os.path.abspath(binary)
    outside = tempfile.mkdtemp(prefix="tally-e2e-outside-")
    here = os.getcwd()
    try:
        os.mkdir(os.path.join(outside, "run from"))
        os.mkdir(os.path.join(outside, "folders with blanks"))
        os.chdir(os.path.join(outside, "run from"))
        with Session(binary, parent=os.path.join(outside, "folders with blanks")) as s:
            s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
            s.check(s.pid() > 0, "the program's process id noted in the session's folder")
            s.keys("Escape")
            s.check(s.exit_status() == 0, "exit status 0")
        left = {folder: os.listdir(os.path.join(outside, folder)) for folder in os.listdir(outside)}
        if left != {"run from": [], "folders with blanks": []}:
            raise SystemExit(f"FAILED: the session left files outside its folder: {left}")
        print("ok: nothing written outside the session's folder")
    finally:
        os.chdir(here)
        shutil.rmtree(outside, ignore_errors=True)


if __name__ == "__main__":
    main()

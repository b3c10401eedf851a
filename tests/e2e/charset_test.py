#!/usr/bin/env python3
"""The box characters follow the locale. With LC_ALL=C the program sends the
terminal no UTF-8 at all: the frames come in the terminal's line-drawing set
and the arrows of the hint row as their nearest ASCII. In a UTF-8 locale it
sends the CP437 glyphs themselves and no line-drawing switch."""
import sys

from screen_walk import walk_to
from tmux_support import Session

SHIFT_OUT = "\x0e"  # tmux marks cells of the line-drawing set with it


def open_worksheets_menu(s):
    s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
    s.record_output()
    walk_to(s, "worksheets menu")


def attributed_row(s, row):
    return s.tmux("capture-pane", "-p", "-e", "-t", "e2e").split("\n")[row - 1]


def narrow_locale(binary):
    with Session(binary, env={"LC_ALL": "C"}) as s:
        open_worksheets_menu(s)
        sent = s.output()
        s.check(sent and max(sent) < 0x80, "LC_ALL=C: nothing but ASCII sent to the terminal")
        s.check(b"\x1b(0" in sent, "LC_ALL=C: the line-drawing set is switched to")
        # The menu's top frame with the connector marks, in VT100 line letters.
        s.check(s.row(3)[7:17] == "lqqvqqvqqk" and s.row(6)[7:17] == "mqqqqqqqqj",
                "LC_ALL=C: the frame corners and lines as line pieces")
        s.check(SHIFT_OUT + "lqqvqqvqqk" in attributed_row(s, 3),
                "LC_ALL=C: the frame drawn in the line-drawing set")
        s.check("Create" in s.row(4) and SHIFT_OUT + "Create" not in attributed_row(s, 4),
                "LC_ALL=C: text stays in the ordinary set")
        s.check(s.row(25)[14:22] == "<> ^ v> " and "<Enter> to select" in s.row(25),
                "LC_ALL=C: the hint row's arrows as ASCII")
        s.check(s.row(7)[9:19] == " " * 10 and "\x1b[7m" in attributed_row(s, 7),
                "LC_ALL=C: the shadow as inverse blanks")


def utf8_locale(binary):
    with Session(binary, env={"LC_ALL": "C.UTF-8"}) as s:
        open_worksheets_menu(s)
        sent = s.output()
        s.check("┌──┴──┴──┐".encode() in sent, "C.UTF-8: the frame sent as UTF-8")
        s.check(b"\x1b(0" not in sent and b"\x0e" not in sent,
                "C.UTF-8: no switch to the line-drawing set")
        s.check(s.row(3)[7:17] == "┌──┴──┴──┐" and s.row(7)[9:19] == "█" * 10,
                "C.UTF-8: the frame and the shadow in CP437 glyphs")
        s.check(s.row(25)[14:22] == "<→ ↑ ↓> ", "C.UTF-8: the hint row's arrows")


def main():
    narrow_locale(sys.argv[1])
    utf8_locale(sys.argv[1])


if __name__ == "__main__":
    main()

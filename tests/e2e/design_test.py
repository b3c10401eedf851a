#!/usr/bin/env python3
"""Runs the real program in tmux through a whole addition design: the menus,
the digits, the sample, the ranges, the decimals and the layout to the action
line; then Esc back to the Create sub-menu and Esc by Esc out to the bar."""
import sys

from screen_walk import Design, walk_to
from tmux_support import Session

RED, BLUE, CYAN = 1, 4, 6  # ANSI numbers of the DOS colours


def starting_sample(s):
    s.check(s.row(6)[30:39] == "  dddd \u25c4-", "starting sample with the pointer")


def two_over_three(s):
    s.check(s.row(7)[32:36] == " dd " and s.row(8)[30:36] == "+ ddd ",
            "sample of 2 over 3 digits")


def zero_refused(s):
    """The ranges as the digits make them; a 0 typed first refused with a
    message in red until a 2 is typed over it."""
    s.check(s.row(7)[47:70] == " Top number:    10 - 99", "top range row")
    s.check(s.row(8)[47:72] == " Bottom number: 100 - 999", "bottom range row")
    s.text("0")
    s.wait_text("Zero cannot be used in the first position (please reselect)", "zero message")
    s.check(s.row_backgrounds(25)[0] == RED, "message in red")
    s.keys("Enter")
    s.text("2")
    s.wait_text("<Enter> - finished", "the message gone")


def two_decimals(s):
    # The 5 typed before the 2 is out of range and was refused.
    s.check(s.row(8)[29:37] == "+ ddd.dd", "sample with two decimals")


def five_by_four(s):
    s.check(s.row(11)[49:72] == "  +    +    +    +    +", "preview row of five")
    s.check(s.row(19)[59:65] == "( 20 )", "total on the bottom edge")


def main():
    with Session(sys.argv[1]) as s:
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        walk_to(s, "action line", Design(decimals="52"), checks={
            "top question": starting_sample,
            "sample": two_over_three,
            "ranges": zero_refused,
            "decimals": two_decimals,
            "layout": five_by_four,
        })
        s.check(s.row(25)[:78] == "  <Esc> to exit             F10 to save format "
                "          <Enter> to continue  ", "action line text")
        bg = s.row_backgrounds(25)
        s.check(bg[26] == BLUE and bg[27] == RED and bg[46] == RED and bg[47] == BLUE,
                "save key in red between blue")
        s.text("q", "7")
        s.keys("Up")
        s.check("F10 to save format" in s.row(25), "other keys leave the action line")

        s.keys("Escape")
        s.wait_text("<Enter> to select", "the standard hints")
        s.check(all(s.row(r)[24:79].strip() == "" for r in range(4, 24)), "design area cleared")
        s.check(s.row(9)[5:13] == "Addition" and s.row(12)[5:13] == "Division",
                "back at the Create sub-menu")
        s.check(s.row_backgrounds(9)[5] == RED, "Addition highlighted")

        s.keys("Escape")
        s.wait_for(lambda: "Addition" not in s.row(9), "the sub-menu closed")
        s.check(s.row(4)[9:15] == "Create" and s.row(5)[9:15] == "Recall",
                "the Worksheets menu stays whole")
        s.keys("Escape")
        s.wait_for(lambda: "Create" not in s.row(4), "the Worksheets menu closed")
        s.check(s.row(2).startswith("       Worksheets"), "at the bar")

        s.keys("Escape")
        s.wait_text("GOOD BYE", "the farewell", 3)
        s.check(s.exit_status() == 0, "exit status 0")


if __name__ == "__main__":
    main()

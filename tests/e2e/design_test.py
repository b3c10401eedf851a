#!/usr/bin/env python3
"""Runs the real program in tmux through a whole addition design: the menus,
the digits, the sample, the ranges, the decimals and the layout to the action
line; then Esc back to the Create sub-menu and Esc by Esc out to the bar."""
import sys

from tmux_support import Session

RED, BLUE, CYAN = 1, 4, 6  # ANSI numbers of the DOS colours


def main():
    with Session(sys.argv[1]) as s:
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        s.keys("Enter")
        s.wait_text("Recall", "the Worksheets menu")
        s.text("c")
        s.wait_text("Multiplication", "the Create sub-menu")
        s.text("a")

        s.wait_text("Select number of digits for top number 1, 2, 3 or 4:", "the top question")
        s.check(s.row(6)[30:39] == "  dddd \u25c4-", "starting sample with the pointer")
        s.text("2")
        s.wait_text("Enter x to omit the middle number:", "the middle question")
        s.text("x")
        s.wait_text("Select number of digits for bottom number", "the bottom question")
        s.text("3")
        s.wait_text("<Esc> to reselect problem", "the sample prompt")
        s.check(s.row(7)[32:36] == " dd " and s.row(8)[30:36] == "+ ddd ",
                "sample of 2 over 3 digits")
        s.keys("Enter")

        s.wait_text("(Number ranges)", "the ranges window")
        s.check(s.row(7)[47:70] == " Top number:    10 - 99", "top range row")
        s.check(s.row(8)[47:72] == " Bottom number: 100 - 999", "bottom range row")
        s.text("0")
        s.wait_text("Zero cannot be used in the first position (please reselect)", "zero message")
        s.check(s.row_backgrounds(25)[0] == RED, "message in red")
        s.keys("Enter")
        s.text("2")
        s.wait_text("<Enter> - finished", "the message gone")
        s.keys("Enter")
        s.wait_text("<Escape> - reselect ranges", "the ranges closing prompt")
        s.keys("Enter")

        s.wait_text("Number of decimal places: 1 thru 3", "the decimals question")
        s.text("5", "2")
        s.wait_text("<Esc> to reselect decimal places", "the decimals prompt")
        s.check(s.row(8)[29:37] == "+ ddd.dd", "sample with two decimals")
        s.keys("Enter")

        s.wait_text("Input number of problems across page ( 3 to 7 )", "the across question")
        s.text("5")
        s.keys("Enter")
        s.wait_text("Input number of problems down page ( 3 to 10 )", "the down question")
        s.text("4")
        s.keys("Enter")
        s.wait_text("<Esc> to change layout", "the layout prompt")
        s.check(s.row(11)[49:72] == "  +    +    +    +    +", "preview row of five")
        s.check(s.row(19)[59:65] == "( 20 )", "total on the bottom edge")
        s.keys("Enter")

        s.wait_text("F10 to save format", "the action line")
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

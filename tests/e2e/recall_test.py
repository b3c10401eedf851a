#!/usr/bin/env python3
"""Runs the real program on a data file of twelve formats: Worksheets ->
Recall -> View List pages through them, views one, deletes it, and the file
on disk loses that record and keeps the others in their order."""
import os
import sys

from screen_walk import walk_to
from tmux_support import Session


def record(name):
    return f'"{name}","Subtraction",4,5,2,0,2,1,0,"10","99","10","99","",""\r\n'


def formats_menu(s):
    s.check(s.row(5)[22:31] == "View List" and s.row(6)[22:32] == "Print List",
            "View List and Print List")


def main():
    names = [f"Week {i}" for i in range(1, 13)]
    with Session(sys.argv[1]) as s:
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        data = os.path.join(s.work, "TLYPAD3.DAT")
        with open(data, "w", newline="") as f:
            f.write("".join(record(n) for n in names))

        walk_to(s, "format list", checks={"formats menu": formats_menu})
        s.wait_text(" 1 of 2 ", "page 1 of 2")
        s.check(s.row(5)[38:44] == "Week 1" and s.row(5)[60] == "S", "first name and its type")
        s.keys("PgDn")
        s.wait_text(" 2 of 2 ", "page 2 of 2")
        s.check(s.row(5)[38:45] == "Week 11" and s.row(7)[38:58].strip() == "",
                "the last page holds two")

        s.keys("Enter")
        s.wait_text("Rename", "the item menu")
        s.keys("Enter")
        s.wait_text("Ranges", "the view")
        s.check(s.row(9)[11:22] == "Subtraction", "the type centred")
        s.check(s.row(16)[5:18] == " 10.0 - 99.0 ", "a range with its decimal")
        s.keys("Escape")
        s.wait_for(lambda: "Ranges" not in "".join(s.screen()), "the view closed")

        s.keys("Down", "Down", "Enter")
        s.wait_text("<Week 11> will be deleted Y/N ?", "the first question")
        s.keys("y")
        s.wait_text("Are you sure Y/N ?", "the second question")
        s.text("y")
        s.keys("Enter")
        s.wait_text(" 1 of 2 ", "the list rebuilt on page 1")
        with open(data, newline="") as f:
            s.check(f.read() == "".join(record(n) for n in names if n != "Week 11"),
                    "Week 11 gone, the others in order")
        s.check(not [n for n in os.listdir(s.work) if n.startswith("TEMP")],
                "no scratch file left")

        s.keys("Escape")
        s.wait_for(lambda: " 1 of 2 " not in "".join(s.screen()), "the list closed")
        s.keys("Escape", "Escape", "Escape")
        s.wait_text("GOOD BYE", "the farewell")
        s.check(s.exit_status() == 0, "exit status 0")


if __name__ == "__main__":
    main()

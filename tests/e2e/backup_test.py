#!/usr/bin/env python3
"""Backup through the real program: the Files menu, drive A as a folder named
by TALLYPAD_DRIVE_A, and the copy on it in the standard written form."""
import os
import shutil
import sys
import tempfile

from tmux_support import Session

LOOSE = (b'"Smith, Jo" ,"Addition",4,5,2,0,2,1,0,"10","99","10","99","",""\n'
         b'"Tens","Subtraction", 4,5,2,0,2,1,0,"10","99","10","99","",""\n')
STANDARD = (b'"Smith, Jo","Addition",4,5,2,0,2,1,0,"10","99","10","99","",""\r\n'
            b'"Tens","Subtraction",4,5,2,0,2,1,0,"10","99","10","99","",""\r\n')


def main():
    stick = tempfile.mkdtemp(prefix="tally-e2e-stick-")
    try:
        with Session(sys.argv[1], env={"TALLYPAD_DRIVE_A": stick}) as s:
            with open(os.path.join(s.work, "TLYPAD3.DAT"), "wb") as f:
                f.write(LOOSE)
            s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
            s.keys("Right", "Enter")
            s.wait_text("Backup data file", "the Files menu")
            s.text("b")
            s.wait_for(lambda: "Backup data file to which drive ?" in s.row(13), "drive prompt")
            s.text("a")
            s.wait_for(lambda: "TLYPAD3.DAT will be copied to drive A: Y/N" in s.row(13),
                       "the confirmation")
            s.text("y")
            s.wait_for(lambda: "which drive" not in s.row(13) and "Y/N" not in s.row(13),
                       "the window closed")
            s.wait_for(lambda: "<Enter> to select" in s.row(25), "menu hints back")
            with open(os.path.join(stick, "TLYPAD3.DAT"), "rb") as f:
                s.check(f.read() == STANDARD, "the copy on drive A in the standard form")
            s.check(not [n for n in os.listdir(stick) if n.startswith("TEMP")],
                    "no scratch file left")
            s.keys("Escape", "Escape")
            s.wait_text("GOOD BYE", "the farewell", 3)
    finally:
        shutil.rmtree(stick, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs the real program in tmux through a whole addition design and prints
it with its answer sheet: once to a raw file named by TALLYPAD_PRINTER, once
to the default PDF, which is read back line by line beside the raw job, and
once more to a PDF with the sheet options TALLYPAD_SHEET asks for."""
import glob
import os
import re
import subprocess
import sys

from pdf_support import pdf_pages, raw_pages, shape
from screen_walk import Design, walk_to
from tmux_support import Session

BLUE = 4  # the ANSI number of the DOS colour
PRINTED = Design(top="2", middle="x", bottom="3", decimals="2", across="5", down="4")


def design_and_print(s, made_pdf=False):
    """Create, Addition, 2 digits, no middle number, 3 digits, the ranges as
    they stand, 2 decimals, 5 across and 4 down; then 2 answer decimals, 2
    pages, the worksheets and the answers, and a key for the notice of the
    sheet's code (and of the PDF made); then out of the program. Gives the
    code."""
    s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
    walk_to(s, "action line", PRINTED)
    s.keys("Enter")

    s.wait_text("Number of decimals in answer: 1 thru 2", "the answer decimals question")
    s.text("2")
    s.wait_text("<Esc> to reselect decimal places", "the answer decimals prompt")
    s.keys("Enter")
    s.wait_text("Input the number of pages to print (max of 5):", "the page question")
    s.text("2")
    s.wait_text("To print worksheets", "the worksheet printer prompt")
    s.check(s.row(20)[36:38] == " 2", "the Pages box shows 2")
    s.keys("Enter")
    s.wait_text("To print answers", "the answer printer prompt")
    s.keys("Enter")
    # Two pages: a code of ten characters, then the PDF's name when one was made.
    notice = r" *Sheet [0-9A-HJKMNP-TV-Z]{10}"
    if made_pdf:
        notice += r"  \./TALLYPAD-\d{4}-\d\d-\d\d-\d{6}\.pdf"
    s.wait_for(lambda: re.fullmatch(notice + " *", s.row(25)),
               "the sheet's code and the PDF's name on row 25" if made_pdf
               else "the sheet's code on row 25")
    code = re.search(r"Sheet (\S+)", s.row(25)).group(1)
    # tmux leaves out the blanks after the notice.
    s.check(set(s.row_backgrounds(25)) == {BLUE}, "the notice on the hint row's blue")
    s.keys("x")
    s.wait_text("<Enter> to select", "the standard hints after the job")
    s.check(s.row(9)[5:13] == "Addition", "back at the Create sub-menu")

    s.keys("Escape")
    s.wait_for(lambda: "Addition" not in s.row(9), "the sub-menu closed")
    s.keys("Escape")
    s.wait_for(lambda: "Create" not in s.row(4), "the Worksheets menu closed")
    s.keys("Escape")
    s.wait_text("GOOD BYE", "the farewell", 3)
    s.check(s.exit_status() == 0, "exit status 0")
    return code


def check_raw(s, pages):
    # Two worksheets of 66 lines, then two answer blocks of 4 + 4 lines.
    s.check(len(pages) == 3, "two worksheet pages and the answer sheet")
    s.check([pages[p][2][0] for p in range(2)] == ["A-1", "A-2"], "page headers A-1 and A-2")
    # A row of problems every 15 lines: top number, "+" and bottom number, underline.
    s.check(all([len(w) for w in pages[p][r:r + 4]] == [5, 10, 5, 0]
                for p in range(2) for r in (5, 20, 35, 50)),
            "four rows of five problems on each worksheet")
    s.check(all(line == [] for line in pages[2][16:]), "the answer sheet ends after two blocks")
    s.check([pages[2][2], pages[2][10]] == [["ANSWER", "SHEET", "A-1"], ["ANSWER", "SHEET", "A-2"]],
            "the answer sheet after the worksheets, a block per page")
    s.check(all(len(pages[2][r]) == 5 for r in (4, 5, 6, 7, 12, 13, 14, 15)),
            "five answers on each of the blocks' four rows")


def main():
    binary = sys.argv[1]
    with Session(binary, env={"TALLYPAD_PRINTER": "job.prn"}) as s:
        design_and_print(s)
        with open(os.path.join(s.work, "job.prn"), "rb") as f:
            data = f.read()
        s.check(data.count(b"\r\n") == 2 * 66 + 2 * (4 + 4), "148 lines in the raw job")
        raw = raw_pages(data)
        check_raw(s, raw)
        s.check(glob.glob(os.path.join(s.work, "*.pdf")) == [], "no PDF beside a raw printer")

    # The paper named, so that the machine's own choice does not count.
    with Session(binary, env={"TALLYPAD_PRINTER": "", "TALLYPAD_PAPER": "letter"}) as s:
        design_and_print(s, made_pdf=True)
        made = glob.glob(os.path.join(s.work, "TALLYPAD-*.pdf"))
        s.check(len(made) == 1, "one PDF for the whole job")
        pages = pdf_pages(made[0])
        s.check([shape(p) for p in pages] == [shape(p) for p in raw],
                "every PDF line where the raw job's 66-line pages have it")
        check_raw(s, pages)

    # The run's sheet options reach a job printed from the menus.
    env = {"TALLYPAD_PRINTER": "", "TALLYPAD_PAPER": "letter", "TALLYPAD_SHEET": "Header labels"}
    with Session(binary, env=env) as s:
        code = design_and_print(s, made_pdf=True)
        made = glob.glob(os.path.join(s.work, "TALLYPAD-*.pdf"))
        s.check(len(made) == 1, "one PDF for the whole job")
        text = subprocess.run(["pdftotext", "-layout", made[0], "-"], check=True,
                              capture_output=True, text=True).stdout
        sheets = text.split("\f")
        s.check(all(f"Sheet {code}" in sheets[p] for p in range(3)),
                "the code row 25 showed on both worksheets and the answer sheet")
        # pdftotext spaces the words of a line by its own measure.
        s.check(all(re.search(r"A-\d +Name _{20} +Date _{12}\n", sheets[p]) for p in range(2)),
                "the pupil's line on both worksheets")
        # Letters over the five columns, on the worksheets and the answer sheet.
        s.check(all(re.search(r"^\s*A\s+B\s+C\s+D\s+E\s*$", sheets[p], re.M) for p in range(3)),
                "a letter over each column of every sheet")


if __name__ == "__main__":
    main()

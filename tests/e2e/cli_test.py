#!/usr/bin/env python3
"""Runs the real program with its options and no terminal: --list, --print to
a raw file and to the default PDF, and the exit status of a failure and of a
misuse, labels on a raw printer among them."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from pdf_support import pdf_pages, raw_pages, shape

FORMATS = (
    '"Weekly sums","Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n'
    '"Times","Multiplication",4,5,3,0,2,2,1,"100","999","10","99","",""\r\n'
    '"Share","Division",3,4,2,0,4,1,2,"10","99","1000","9999","",""\r\n'
)


def check(condition, what):
    if not condition:
        raise SystemExit(f"FAILED: {what}")
    print(f"ok: {what}")


def creation_date(pdf):
    found = re.search(rb"/CreationDate \(([^)]*)\)", pdf)
    return found.group(1) if found else None


def run(binary, folder, *args, env=None):
    settings = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
    # The system's paper named, so that the machine's own choice does not count.
    settings["PAPERSIZE"] = "letter"
    settings.update(env or {})
    return subprocess.run([binary, *args], cwd=folder, env=settings, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=30)


def main():
    binary = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="tally-cli-")
    try:
        with open(os.path.join(folder, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(FORMATS)

        listed = run(binary, folder, "--list")
        check(listed.returncode == 0 and listed.stderr == "", "--list succeeds")
        check(listed.stdout.splitlines() == [
            "Weekly sums  Addition        5 x 4  dd.dd + ddd.dd  10-99  100-999",
            "Times        Multiplication  4 x 5  ddd.dd x dd.d   100-999  10-99",
            "Share        Division        3 x 4  dd.d / dddd.dd  10-99  1000-9999",
        ], "one aligned line per format")

        raw = os.path.join(folder, "job.prn")
        printed = run(binary, folder, "--print", "Weekly sums", "--pages", "3", "--answers", "2",
                      env={"TALLYPAD_PRINTER": raw})
        check(printed.returncode == 0 and printed.stdout == "" and
              re.fullmatch(r"sheet [0-9A-HJKMNP-TV-Z]{14}\n", printed.stderr) is not None,
              "--print to a raw file writes only its sheet code, on standard error")
        with open(raw, "rb") as f:
            job = f.read()
        lines = job.decode("ascii").split("\r\n")
        check(lines[-1] == "", "the job ends with a line end")
        lines = lines[:-1]
        # Three worksheet pages of 66 lines, then three answer blocks of 4 + NV lines.
        check(len(lines) == 3 * 66 + 3 * (4 + 4), "66 lines a page and the answer blocks")
        check([lines[66 * p + 2][:8] for p in range(3)] == ["     A-1", "     A-2", "     A-3"],
              "each page headed by its letter and number")
        check([lines[198 + 8 * p + 2] for p in range(3)] ==
              [f"     ANSWER SHEET  A-{p + 1}" for p in range(3)], "the answer sheet after them")
        check(all(len(line) <= 80 for line in lines), "no line above 80 characters")

        # The same sheet again, the code typed in lower case, the answers too.
        code = printed.stderr.split()[1]
        os.remove(raw)
        again = run(binary, folder, "--print", "Weekly sums", "--sheet", code.lower(),
                    "--answers", "2", env={"TALLYPAD_PRINTER": raw})
        with open(raw, "rb") as f:
            check(again.returncode == 0 and again.stderr == printed.stderr and f.read() == job,
                  "--sheet prints the same job byte for byte")
        os.remove(raw)
        for words, why in ((["--sheet", code[1:]], "is not a sheet code"),
                           (["--sheet", code[:-1] + ("0" if code[-1] != "0" else "1")],
                            "is not a sheet of format 'Weekly sums'"),
                           (["--sheet", code, "--pages", "2"], "is a sheet of 3 pages, not 2")):
            refused = run(binary, folder, "--print", "Weekly sums", *words,
                          env={"TALLYPAD_PRINTER": raw})
            check(refused.returncode == 2 and why in refused.stderr and
                  refused.stderr.count("\n") == 1 and not os.path.exists(raw),
                  f"a sheet code that does not fit is refused with status 2: {why}")

        # A PDF carries the second it was made in: both are made again when the
        # clock went on to the next second between them (a busy machine).
        for _ in range(3):
            made = run(binary, folder, "--print", "Times", "--pages", "5", "--answers", "3")
            pdf = os.path.join(folder, made.stdout.strip())
            remade = run(binary, folder, "--print", "Times", "--sheet", made.stderr.split()[1],
                         "--answers", "3")
            copy = os.path.join(folder, remade.stdout.strip())
            with open(pdf, "rb") as f:
                first = f.read()
            with open(copy, "rb") as f:
                second = f.read()
            if creation_date(first) == creation_date(second):
                break
            os.remove(pdf)
            os.remove(copy)
        check(made.returncode == 0 and
              re.fullmatch(r"sheet [0-9A-HJKMNP-TV-Z]{20}\n", made.stderr) is not None,
              "--print to the default PDF succeeds and writes its sheet code")
        check(made.stdout.count("\n") == 1 and re.search(r"TALLYPAD-\d{4}-\d\d-\d\d-\d{6}\.pdf$",
                                                         made.stdout.strip()) is not None,
              "the PDF's path on standard output")
        check(os.path.isfile(pdf), "the PDF is where the path says")
        check(remade.returncode == 0 and copy != pdf and first == second,
              "--sheet makes the same PDF byte for byte")
        os.remove(copy)
        # The same design to a raw file, for the shape of its pages.
        raw5 = os.path.join(folder, "five.prn")
        run(binary, folder, "--print", "Times", "--pages", "5", "--answers", "3",
            env={"TALLYPAD_PRINTER": raw5})
        with open(raw5, "rb") as f:
            expected = raw_pages(f.read())
        os.remove(raw5)
        pages = pdf_pages(pdf)
        # Five worksheets; the five answer blocks of 4 + 5 lines fill one more sheet.
        check(len(pages) == len(expected) == 6, "five worksheet pages and one answer page")
        check([shape(p) for p in pages] == [shape(p) for p in expected],
              "every PDF line where the raw job's 66-line pages have it")
        check([pages[p][2] for p in range(5)] == [[f"M-{p}", "_" * 28] for p in range(1, 6)],
              "each worksheet headed by its letter and number")
        check([pages[5][9 * p + 2] for p in range(5)] ==
              [["ANSWER", "SHEET", f"M-{p + 1}"] for p in range(5)],
              "the answer sheet last, one block per page")

        before = sorted(os.listdir(folder))
        missing = run(binary, folder, "--print", "Nobody", "--answers", "1")
        check(missing.returncode == 1 and missing.stdout == "" and
              missing.stderr == "tallypad: no format named 'Nobody' in TLYPAD3.DAT\n",
              "an unknown format fails with status 1 and names it")
        paper_out = run(binary, folder, "--print", "Times", env={"TALLYPAD_PRINTER": "/dev/full"})
        check(paper_out.returncode == 1 and
              paper_out.stderr == "tallypad: cannot print 'Times': out of paper: "
                                  "/dev/full: No space left on device\n",
              "a full device is out of paper, in the system's words too")
        nowhere = os.path.join(folder, "nowhere")
        no_folder = run(binary, folder, "--print", "Times",
                        env={"TALLYPAD_PRINTER": "pdf:" + nowhere})
        check(no_folder.returncode == 1 and
              no_folder.stderr == f"tallypad: cannot print 'Times': pdf:{nowhere}: "
                                  "No such file or directory\n",
              "a missing PDF folder is named with the system's reason")
        for env, value in (({"TALLYPAD_PAPER": "tabloidish"}, "tabloidish"),
                           ({"PAPERSIZE": "a5"}, "a5")):
            refused = run(binary, folder, "--print", "Times", env=env)
            check(refused.returncode == 2 and refused.stdout == "" and
                  refused.stderr.count("\n") == 1 and
                  refused.stderr.startswith(f"tallypad: paper '{value}' not accepted: use "
                                            "letter, a4, legal, "),
                  f"paper {value} is refused with status 2, naming the papers accepted")
        # Labels need a PDF's margin, whether --labels or TALLYPAD_SHEET asks.
        for words, env in ((["--labels"], {}), ([], {"TALLYPAD_SHEET": "Labels header"})):
            refused = run(binary, folder, "--print", "Times", *words,
                          env={"TALLYPAD_PRINTER": raw, **env})
            check(refused.returncode == 2 and refused.stdout == "" and
                  refused.stderr == "tallypad: labels need a PDF printer, not a raw one "
                                    f"(TALLYPAD_PRINTER is '{raw}')\n",
                  f"labels on a raw printer are refused with status 2: {words} {env}")
        misuse = run(binary, folder, "--print", "Times", "--pages")
        check(misuse.returncode == 2 and "--pages needs a number" in misuse.stderr,
              "a misuse exits with status 2")
        check(sorted(os.listdir(folder)) == before, "no file left by a failure")

        with open("/dev/full", "w") as full:
            status = subprocess.run([binary, "--help"], stdout=full, stderr=subprocess.PIPE,
                                    text=True).returncode
        check(status == 1, "help that cannot be written exits with status 1")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()

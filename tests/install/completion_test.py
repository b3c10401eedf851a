#!/usr/bin/env python3
"""The bash completion, run by bash itself in a subshell: the options, the
saved format names after --print (from `tallypad --list` in the data folder),
names with blanks quoted, and the options left after a name. Names that are
shell code arrive, in every quoting, as themselves and run nothing.

Usage: completion_test.py TALLYPAD COMPLETION_FILE"""
import os
import shutil
import subprocess
import sys
import tempfile

FORMATS = (
    '"Weekly sums","Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n'
    '"Weekly sums  two","Subtraction",4,5,2,0,2,1,0,"10","99","10","99","",""\r\n'
    '"Mix  up  2 x 3","Multiplication",4,5,3,0,2,2,1,"100","999","10","99","",""\r\n'
    '"Tom\'s (easy)","Division",3,4,2,0,4,1,2,"10","99","1000","9999","",""\r\n'
    '"Times","Multiplication",12,10,3,0,2,2,1,"100","999","10","99","",""\r\n'
)

# name, the words of the line up to the cursor (the last is being completed), COMPREPLY
CASES = [
    ("every option after the program", ["tallypad", ""],
     ["--help", "--version", "--settings", "--desktop", "--list", "--print"]),
    ("an option begun", ["tallypad", "--v"], ["--version"]),
    ("the settings begun", ["tallypad", "--s"], ["--settings"]),
    ("the desktop start begun", ["tallypad", "--d"], ["--desktop"]),
    ("every name after --print, blanks and signs escaped", ["tallypad", "--print", ""],
     [r"Weekly\ sums", r"Weekly\ sums\ \ two", r"Mix\ \ up\ \ 2\ x\ 3", r"Tom\'s\ \(easy\)",
      "Times"]),
    ("names by what is typed, an escaped blank in it", ["tallypad", "--print", r"Weekly\ sums\ "],
     [r"Weekly\ sums\ \ two"]),
    ("inside an open quote the names as they are", ["tallypad", "--print", '"T'],
     ["Tom's (easy)", "Times"]),
    ("a name no format has", ["tallypad", "--print", "Nobody"], []),
    ("the options after a name", ["tallypad", "--print", r"Weekly\ sums", ""],
     ["--pages", "--answers", "--sheet", "--header", "--labels", "--title", "--exact",
      "--no-carry", "--carry", "--distinct"]),
    ("an option given once is not offered again",
     ["tallypad", "--print", "Times", "--pages", "2", "--"],
     ["--answers", "--sheet", "--header", "--labels", "--title", "--exact", "--no-carry",
      "--carry", "--distinct"]),
    ("the options after a flag, the flag not again",
     ["tallypad", "--print", "Times", "--labels", ""],
     ["--pages", "--answers", "--sheet", "--header", "--title", "--exact", "--no-carry",
      "--carry", "--distinct"]),
    ("not the option that contradicts one given",
     ["tallypad", "--print", "Times", "--no-carry", "--c"], []),
    ("nor the other way round",
     ["tallypad", "--print", "Times", "--carry", "--distinct", "--no"], []),
    ("a rule begun", ["tallypad", "--print", "Times", "--ex"], ["--exact"]),
    ("no guess at a title", ["tallypad", "--print", "Times", "--title", ""], []),
    ("a flag begun", ["tallypad", "--print", "Times", "--sheet", "AB12", "--h"], ["--header"]),
    ("the page counts", ["tallypad", "--print", "Times", "--pages", ""], ["1", "2", "3", "4", "5"]),
    ("no guess at the answer decimals", ["tallypad", "--print", "Times", "--answers", ""], []),
    ("no guess at a sheet code", ["tallypad", "--print", "Times", "--sheet", ""], []),
    ("nothing after --list", ["tallypad", "--list", ""], []),
    ("nothing after --settings", ["tallypad", "--settings", ""], []),
    ("nothing as a second option", ["tallypad", "--help", "--"], []),
]

# Names a hand-edited data file may hold that mean something to the shell.
HOSTILE_NAMES = ["$(touch x)", "y'$(touch x)'", "End\\", "Fun!!x", "`touch x`", 'Say "hi"',
                 "*", "~root", "Wow!"]
HOSTILE_FORMATS = "".join(
    (f'{name},' if '"' in name else f'"{name}",') +
    '"Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n' for name in HOSTILE_NAMES)

# name, the word being completed, the names its completions must give
HOSTILE_CASES = [
    ("every name unquoted", "", HOSTILE_NAMES),
    ('every name inside "', '"', HOSTILE_NAMES),
    ("every name inside '", "'", HOSTILE_NAMES),
    ('a command substitution after "$', '"$', ["$(touch x)"]),
    ("a quote in the name after 'y", "'y", ["y'$(touch x)'"]),
    ('a backslash at the end inside "', '"End', ["End\\"]),
    ("a backslash at the end inside '", "'End", ["End\\"]),
    ("a backslash at the end unquoted", "End", ["End\\"]),
    ('history signs inside "', '"Fun', ["Fun!!x"]),
    ("history signs unquoted", "Fun", ["Fun!!x"]),
    ('a history sign at the end inside "', '"Wo', ["Wow!"]),
    ("an escaped sign typed unquoted", r"y\'", ["y'$(touch x)'"]),
    ('an escaped sign typed inside "', r'"\$', ["$(touch x)"]),
]

# The word as the line would hold it after the completion, fed to an
# interactive-like bash (history expansion on); what it gives, or None when
# it ran something (a file x appeared) or failed.
EVALUATE = 'set -o history -o histexpand\nprintf "%s\\n" {word}\n'


def evaluate(word, scratch):
    run = subprocess.run(["bash", "--norc", "--noprofile", "-s"], cwd=scratch, timeout=30,
                         input=EVALUATE.format(word=word), capture_output=True, text=True,
                         env={"PATH": "/usr/bin:/bin", "HOME": scratch, "LC_ALL": "C"})
    ran = os.listdir(scratch)
    for leftover in ran:
        os.remove(os.path.join(scratch, leftover))
    if run.returncode != 0 or ran:
        return None
    return run.stdout[:-1] if run.stdout.endswith("\n") else run.stdout


# Sets the variables bash gives a completion function, calls it as bash
# would, and prints each reply on a line of its own.
SCRIPT = r'''
source "$1"; shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_tallypad "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''


def complete(completion, words, env, cwd):
    run = subprocess.run(["bash", "--norc", "--noprofile", "-c", SCRIPT, "bash", completion, *words],
                         env=env, cwd=cwd, capture_output=True, text=True, timeout=30)
    if run.returncode != 0 or run.stderr:
        raise SystemExit(f"FAILED: bash for {words}: {run.returncode} {run.stderr!r}")
    return run.stdout.splitlines() if run.stdout != "\n" else []


def main():
    binary, completion = map(os.path.abspath, sys.argv[1:3])
    top = tempfile.mkdtemp(prefix="tally-completion-")
    try:
        bin_dir, home, elsewhere = (os.path.join(top, d) for d in ("bin", "home", "elsewhere"))
        for folder in (bin_dir, home, elsewhere):
            os.mkdir(folder)
        os.symlink(binary, os.path.join(bin_dir, "tallypad"))
        with open(os.path.join(home, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(FORMATS)
        env = {"PATH": f"{bin_dir}:/usr/bin:/bin", "HOME": top, "TALLYPAD_HOME": home,
               "LC_ALL": "C"}
        failed = False
        for name, words, expected in CASES:
            got = complete(completion, words, env, elsewhere)
            ok = got == expected
            print(f"{'ok' if ok else 'FAILED'}: {name}: {got}")
            failed |= not ok
        got = complete(completion, ["tallypad", "--print", ""], {**env, "TALLYPAD_HOME": elsewhere},
                       elsewhere)
        print(f"{'ok' if got == [] else 'FAILED'}: a data folder without formats: {got}")
        failed |= got != []
        hostile, scratch = os.path.join(top, "hostile"), os.path.join(top, "scratch")
        os.mkdir(hostile)
        os.mkdir(scratch)
        with open(os.path.join(hostile, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(HOSTILE_FORMATS)
        for name, typed, expected in HOSTILE_CASES:
            replies = complete(completion, ["tallypad", "--print", typed],
                               {**env, "TALLYPAD_HOME": hostile}, elsewhere)
            # Readline keeps the open quote and puts the reply after it; it
            # closes the quote unless the reply ends with that quote sign.
            quote = typed[:1] if typed[:1] in ("'", '"') else ""
            got = [evaluate(quote + reply + ("" if reply.endswith(quote) else quote), scratch)
                   for reply in replies]
            ok = sorted(got, key=str) == sorted(expected)
            print(f"{'ok' if ok else 'FAILED'}: {name}: {replies} gave {got}")
            failed |= not ok
        if failed:
            raise SystemExit(1)
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""What the shared libraries of the packaged program cost at each start: the
program as built here (curses and the C++ runtime linked in whole) and the
one the Debian package ships (build/packaged/tallypad, every library the
system's shared one), each run as a whole process, one run of each in turn:
`--version`, which does nothing but start and exit, and a one-page
`--print` to a file.

  bench/startup.py BUILD_FOLDER [RUNS]"""
import os
import shutil
import sys
import tempfile

from print_cli import medians_in_turn

RECORD = '"Bench","Addition",6,10,2,3,3,2,0,"10","99","100","999","100","999"\r\n'


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    programs = {"built here": os.path.join(build, "tallypad"),
                "packaged": os.path.join(build, "packaged", "tallypad")}
    folder = tempfile.mkdtemp(prefix="tally-bench-start-")
    env = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
    env.update(TALLYPAD_HOME=folder, TALLYPAD_PRINTER=os.path.join(folder, "job.prn"))
    try:
        with open(os.path.join(folder, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(RECORD)
        print(f"start-up, whole process, median of {runs} runs each, taken in turn:")
        for label, args in (("--version", ["--version"]),
                            ("--print, 1 page", ["--print", "Bench", "--pages", "1"])):
            medians = medians_in_turn(
                {name: ([program, *args], folder, env) for name, program in programs.items()},
                runs)
            built, packaged = medians["built here"], medians["packaged"]
            print(f"  {label:16} built here {built:6.3f} ms   packaged {packaged:6.3f} ms   "
                  f"shared libraries cost {packaged - built:+6.3f} ms ({packaged / built:4.2f}x)")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""What the settings file costs at each start: a one-page `--print` to a
file with no settings file, and with one that sets every key (the same
printer and data folder as the variables give the other), each run as a
whole process, one run of each in turn; `--version`, which reads no file,
beside them.

  bench/settings_start.py BUILD_FOLDER [RUNS]"""
import os
import shutil
import sys
import tempfile

from print_cli import medians_in_turn

RECORD = '"Bench","Addition",6,10,2,3,3,2,0,"10","99","100","999","100","999"\r\n'


def main():
    binary = os.path.join(os.path.abspath(sys.argv[1]), "tallypad")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    folder = tempfile.mkdtemp(prefix="tally-bench-settings-")
    try:
        data = os.path.join(folder, "data")
        os.makedirs(data)
        with open(os.path.join(data, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(RECORD)
        config = os.path.join(folder, "config")
        os.makedirs(os.path.join(config, "tallypad"))
        with open(os.path.join(config, "tallypad", "tallypad.conf"), "w") as f:
            f.write("# every key\n" f"home = {data}\nprinter = {data}/job.prn\npaper = a4\n"
                    "sheet = header\nescdelay = 50\n" +
                    "".join(f"drive-{d} = {data}\n" for d in "abcdefgh"))
        plain = {k: v for k, v in os.environ.items()
                 if not k.startswith(("TALLYPAD_", "XDG_")) and k != "ESCDELAY"}
        cases = {
            "no settings file": {**plain, "XDG_CONFIG_HOME": os.path.join(folder, "none"),
                                 "TALLYPAD_HOME": data,
                                 "TALLYPAD_PRINTER": os.path.join(data, "job.prn")},
            "every key in it": {**plain, "XDG_CONFIG_HOME": config},
        }
        print(f"start-up, whole process, median of {runs} runs each, taken in turn:")
        for label, args in (("--version", ["--version"]),
                            ("--print, 1 page", ["--print", "Bench", "--pages", "1"])):
            medians = medians_in_turn(
                {name: ([binary, *args], folder, env) for name, env in cases.items()}, runs)
            none, full = medians["no settings file"], medians["every key in it"]
            print(f"  {label:16} no settings file {none:6.3f} ms   every key in it {full:6.3f} ms"
                  f"   the file costs {full - none:+6.3f} ms")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The command line: --help and --version, a failed write of either, and the
word that is wrong named in the message."""
import subprocess
import sys

BIN = sys.argv[1]

# name, arguments, stdout to /dev/full, exit status, text expected on stderr
CASES = [
    ("--help", ["--help"], False, 0, ""),
    ("--version", ["--version"], False, 0, ""),
    ("--version to a full disk", ["--version"], True, 1, ""),
    ("--help to a full disk", ["--help"], True, 1, ""),
    ("a word after --help", ["--help", "extra"], False, 2, "'extra'"),
    ("an unknown option", ["--colour"], False, 2, "'--colour'"),
]


def main():
    failed = False
    for name, args, full, status, stderr_text in CASES:
        out = open("/dev/full", "w") if full else subprocess.PIPE
        run = subprocess.run([BIN, *args], stdout=out, stderr=subprocess.PIPE, text=True,
                             stdin=subprocess.DEVNULL, timeout=10)
        ok = run.returncode == status and stderr_text in run.stderr
        print(f"{'ok' if ok else 'FAILED'}: {name}: status {run.returncode}, stderr {run.stderr!r}")
        failed |= not ok
    if failed:
        raise SystemExit(1)


if __name__ == "__main__":
    main()

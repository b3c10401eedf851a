#!/usr/bin/env python3
"""The command line: --help and --version, a failed write of either, the
word that is wrong named in the message, and a TALLYPAD_SHEET word that is
wrong refused before the screen starts."""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

BIN = os.path.abspath(sys.argv[1])

# name, arguments, stdout to /dev/full, exit status, text expected on stderr
CASES = [
    ("--help", ["--help"], False, 0, ""),
    ("--version", ["--version"], False, 0, ""),
    ("--version to a full disk", ["--version"], True, 1, ""),
    ("--help to a full disk", ["--help"], True, 1, ""),
    ("a word after --help", ["--help", "extra"], False, 2, "'extra'"),
    ("an unknown option", ["--colour"], False, 2, "'--colour'"),
]


SHEET_REFUSAL = ("tallypad: TALLYPAD_SHEET: unknown word 'bogus' "
                 "(the words are header, labels, exact, no-carry, carry, distinct)\n")


def run_in_terminal(args, env, cwd, timeout=10):
    """The program on a terminal of its own: its exit status (None if it was
    still running at the timeout, when it is ended) and every byte it wrote."""
    leader, follower = pty.openpty()
    process = subprocess.Popen([BIN, *args], stdin=follower, stdout=follower, stderr=follower,
                               env=env, cwd=cwd, start_new_session=True)
    os.close(follower)
    output = b""
    end = time.time() + timeout
    try:
        while time.time() < end:
            ready, _, _ = select.select([leader], [], [], 0.1)
            if not ready:
                if process.poll() is not None:
                    break
                continue
            try:
                chunk = os.read(leader, 4096)
            except OSError:  # the program and its terminal are gone
                break
            if not chunk:
                break
            output += chunk
        # Its terminal closes a moment before the process is gone (the
        # sanitizers' leak check runs in between): wait out the rest of the time.
        try:
            status = process.wait(timeout=max(0.0, end - time.time()))
        except subprocess.TimeoutExpired:
            process.kill()
            status = None
        return status, output
    finally:
        process.wait()
        os.close(leader)


def sheet_setting_refused():
    """Every run but --help and --version refuses the word by name with status
    2, the menus before they draw anything on the terminal."""
    failed = False
    folder = tempfile.mkdtemp(prefix="tally-arguments-")
    env = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
    env.update({"TALLYPAD_SHEET": "header bogus", "TERM": "xterm-256color", "LC_ALL": "C.UTF-8"})
    try:
        status, output = run_in_terminal([], env, folder)
        ok = status == 2 and output == SHEET_REFUSAL.replace("\n", "\r\n").encode()
        print(f"{'ok' if ok else 'FAILED'}: the menus with an unknown TALLYPAD_SHEET word: "
              f"status {status}, output {output[:200]!r}")
        failed |= not ok
        for name, args, status, err in (
                ("--list", ["--list"], 2, SHEET_REFUSAL),
                ("--print", ["--print", "Times"], 2, SHEET_REFUSAL),
                ("--help, which prints no sheet", ["--help"], 0, "")):
            run = subprocess.run([BIN, *args], env=env, cwd=folder, capture_output=True,
                                 text=True, stdin=subprocess.DEVNULL, timeout=10)
            ok = run.returncode == status and run.stderr == err
            print(f"{'ok' if ok else 'FAILED'}: {name} with an unknown TALLYPAD_SHEET word: "
                  f"status {run.returncode}, stderr {run.stderr!r}")
            failed |= not ok
        left = os.listdir(folder)
        print(f"{'ok' if not left else 'FAILED'}: no file made: {left}")
        failed |= bool(left)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return failed


def main():
    failed = sheet_setting_refused()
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

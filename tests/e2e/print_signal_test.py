#!/usr/bin/env python3
"""Ends the real program's --print with SIGTERM and with SIGINT while it waits
for a print command that never reads its job, for one sheet and for a class's
sheets: the command ends with it, in its own process group too, nothing is
written, and the exit status is 128 + the signal."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BIN = os.path.abspath(sys.argv[1])
FORMATS = '"Weekly sums","Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n'


def check(condition, what):
    if not condition:
        raise SystemExit(f"FAILED: {what}")
    print(f"ok: {what}")


def stat_fields(pid):
    """The fields of /proc/PID/stat after the command name; None once gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return text[text.rindex(")") + 2:].split()


def processes(field, value):
    """Live processes whose stat field (0 state, 1 parent, 2 group) is value."""
    found = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            fields = stat_fields(name)
            if fields and fields[0] != "Z" and int(fields[field]) == value:
                found.append(int(name))
    return found


def command_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except FileNotFoundError:
        return None


def wait_for(find, what, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.02)
    raise SystemExit(f"FAILED: {what} within {timeout} s")


def as_from_a_terminal():
    # Whatever the test runner ignores, the program starts as from a shell.
    for signum in (signal.SIGINT, signal.SIGTERM):
        signal.signal(signum, signal.SIG_DFL)


def ended_by(name, signum, class_list=False):
    folder = tempfile.mkdtemp(prefix="tally-print-signal-")
    group = None
    program = None
    try:
        with open(os.path.join(folder, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(FORMATS)
        words = ["--print", "Weekly sums", "--pages", "5", "--answers", "2"]
        if class_list:
            with open(os.path.join(folder, "class.txt"), "w") as f:
                f.write("Ann\nBo\nCy\n")
            words += ["--class", "class.txt"]
        env = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
        env["TALLYPAD_PRINTER"] = "|exec sleep 100000"
        program = subprocess.Popen(
            [BIN, *words], cwd=folder,
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True, preexec_fn=as_from_a_terminal)
        command = wait_for(
            lambda: [p for p in processes(1, program.pid) if command_name(p) == "sleep"],
            f"{name}: the print command started")[0]
        group = int(stat_fields(command)[2])
        check(group == command, f"{name}: the command leads a process group of its own")
        time.sleep(0.3)  # the job is in the command's input, the program waits
        os.kill(program.pid, signum)
        try:
            out, err = program.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            raise SystemExit(f"FAILED: {name}: the program did not end within 5 s")
        check(program.returncode == 128 + signum,
              f"{name}: exit status {128 + signum} (got {program.returncode})")
        check(out == "" and err == "", f"{name}: nothing written (got {out!r}, {err!r})")
        check(processes(2, group) == [], f"{name}: nothing of the command's group is left")
        # The data file, its lock and the record of the seeds used are the
        # program's own; nothing of the job may stay.
        left = sorted(set(os.listdir(folder)) -
                      {"TLYPAD3.DAT", "TLYPAD3.LCK", "TLYPAD3.SED", "class.txt"})
        check(left == [], f"{name}: no file of the job left behind (got {left})")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        if group is not None:
            try:
                os.killpg(group, signal.SIGKILL)  # an orphan of a failed run
            except ProcessLookupError:
                pass
        shutil.rmtree(folder, ignore_errors=True)


def main():
    ended_by("SIGTERM", signal.SIGTERM)
    ended_by("SIGINT", signal.SIGINT)
    ended_by("a class's job, SIGTERM", signal.SIGTERM, class_list=True)


if __name__ == "__main__":
    main()

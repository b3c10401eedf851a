#!/usr/bin/env python3
"""The data file survives a crash at any moment of a rewrite.

Each rewrite the menus reach runs once in the real program with a preloaded
library that numbers its operations on the data files (opens, reads, writes,
syncs, closes, renames, deletes). Then, for every n up to the last of them,
it runs again and is stopped dead (_exit, nothing cleaned up) just before
operation n: TLYPAD3.DAT must be the whole old file while the replacing rename
has not run, and the whole new file once it has. A scratch file left by a
stop is then shown to be harmless: the next rewrite removes it and no run
ever opens it for reading. Last, a sort of 5,000 formats is killed with
SIGKILL at random moments.

argv[1] is the program; the library comes from TALLY_STOP_AT_LIBRARY, or
from beside the program."""
import concurrent.futures
import dataclasses
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from tmux_support import Session

STOP_STATUS = 86
WORKERS = 8
O_ACCMODE = 3
# Scratch files are named TEMP.DAT. and six letters and digits; a left one is
# planted under a name of that form.
SCRATCH_START = "TEMP"
LEFT_SCRATCH = "TEMP.DAT.LEFT01"


def line(name, kind, nh=4):
    return (f'"{name}","{kind}",{nh},5,2,0,2,1,0,"10","99","10","99","",""\r\n').encode()


OLD_RECORDS = [("Tens", "Subtraction"), ("apple", "Addition"), ("Banana", "Division"),
               ("Mul 3", "Multiplication"), ("Add 2", "Addition"), ("cherry", "Subtraction")]
OLD = b"".join(line(n, t) for n, t in OLD_RECORDS)
TYPE_ORDER = "ADMS"

# What drive A holds for the load, written by other means in a loose spacing;
# the program copies it in the standard form.
DRIVE_A = (b'"Weekly" ,"Addition", 4,5,2,0,2,1,0,"10","99","10","99","",""\n'
           b'"Smith, Jo","Division",4,5,2,0,2,1,0,"10","99","10","99","",""\n')
LOADED = line("Weekly", "Addition") + line("Smith, Jo", "Division")

# From the menu bar to the item menu of the first format in the list.
TO_ITEM_MENU = ["Enter", "r", "v", "Enter"]


@dataclasses.dataclass
class Rewrite:
    name: str
    keys: list          # tmux key names and literal texts, typed ahead in one go
    new: bytes          # TLYPAD3.DAT once the rewrite is done
    old: bytes = OLD    # TLYPAD3.DAT before it
    drive_a: bytes = None  # TLYPAD3.DAT on drive A, when the rewrite needs one


REWRITES = [
    Rewrite("rename", TO_ITEM_MENU + ["Down", "Enter", "Twenties", "Enter", "y", "Enter"],
            line("Twenties", "Subtraction") + OLD[len(line("Tens", "Subtraction")):]),
    Rewrite("delete", TO_ITEM_MENU + ["Down", "Down", "Enter", "y", "y", "Enter"],
            OLD[len(line("Tens", "Subtraction")):]),
    Rewrite("sort by name", TO_ITEM_MENU + ["Down", "Down", "Down", "Enter", "n", "y"],
            b"".join(line(n, t) for n, t in sorted(OLD_RECORDS, key=lambda r: r[0].encode()))),
    Rewrite("sort by type", TO_ITEM_MENU + ["Down", "Down", "Down", "Enter", "t", "y"],
            b"".join(line(n, t) for n, t in sorted(OLD_RECORDS, key=lambda r: TYPE_ORDER.index(r[1][0])))),
    Rewrite("load", ["Right", "Enter", "l", "a", "y", "y"], LOADED, drive_a=DRIVE_A),
    # A two-digit addition designed to the action line, saved with F10 under a
    # name that exists, and the replacement confirmed.
    Rewrite("save with replace",
            ["Enter", "c", "a", "2", "x", "2", "Enter",  # digits, then Enter at the sample
             "Enter", "Enter",                           # ranges finished, continue
             "1", "Enter",                               # one decimal place, continue
             "4", "Enter", "5", "Enter", "Enter",        # across, down, continue
             "F10", "Tens", "Enter", "y", "Enter", "y", "Enter"],
            line("Tens", "Addition") + OLD[len(line("Tens", "Subtraction")):]),
]


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def scratch_files(folder):
    """The scratch files in the folder, by name, with what they hold."""
    return {name: read(os.path.join(folder, name))
            for name in sorted(os.listdir(folder)) if name.startswith(SCRATCH_START)}


@dataclasses.dataclass
class Outcome:
    status: int          # exit status, None when the program was still running
    data: bytes          # TLYPAD3.DAT afterwards
    scratch: dict        # the scratch files afterwards, by name
    trace: list          # the operations, as (op, name, detail)


def program_env(library, asan, stop_at=None):
    env = {"LD_PRELOAD": library, "TALLY_STOP_TRACE": "stop.trace"}
    if stop_at is not None:
        env["TALLY_STOP_AT"] = str(stop_at)
    if asan:
        # The library is preloaded ahead of the sanitizer runtime; it only
        # forwards libc calls, so the order does not matter.
        env["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0"
    return env


def parse_trace(text):
    ops = []
    for row in text.decode().splitlines():
        number, op, name, detail = row.split(" ", 3)
        assert int(number) == len(ops) + 1, f"trace out of step: {row}"
        ops.append((op, name, int(detail)))
    return ops


def run(binary, library, asan, rewrite, stop_at=None, left=None):
    """One run of the rewrite's keys. Without stop_at it runs to the end of
    the rewrite and until its operations stop; with it, until it is stopped."""
    drive = tempfile.mkdtemp(prefix="tally-e2e-drive-")
    env = program_env(library, asan, stop_at)
    env["TALLYPAD_DRIVE_A"] = drive
    try:
        with Session(binary, env=env) as s:
            write(os.path.join(s.work, "TLYPAD3.DAT"), rewrite.old)
            if left is not None:
                write(os.path.join(s.work, LEFT_SCRATCH), left)
            if rewrite.drive_a is not None:
                write(os.path.join(drive, "TLYPAD3.DAT"), rewrite.drive_a)
            s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
            s.tmux("send-keys", "-t", "e2e", *rewrite.keys)
            trace_path = os.path.join(s.work, "stop.trace")
            status = None
            if stop_at is not None:
                status = s.exit_status(timeout=20)
            else:
                # Done once the data file has been replaced and the program has
                # left the files alone for a while (the list read back, say).
                end = time.time() + 20
                last, quiet_since = None, time.time()
                while time.time() < end:
                    trace = read(trace_path) or b""
                    if trace != last:
                        last, quiet_since = trace, time.time()
                    elif b" rename TLYPAD3.DAT" in trace and time.time() - quiet_since > 0.5:
                        break
                    time.sleep(0.05)
                else:
                    print("\n".join(s.screen()))
                    raise SystemExit(f"FAILED: {rewrite.name}: the rewrite never finished")
            return Outcome(status, read(os.path.join(s.work, "TLYPAD3.DAT")),
                           scratch_files(s.work), parse_trace(read(trace_path) or b""))
    finally:
        shutil.rmtree(drive, ignore_errors=True)


def fail(what):
    raise SystemExit(f"FAILED: {what}")


def never_reads_scratch(rewrite, label, trace):
    for op, name, detail in trace:
        if (op == "open" and os.path.basename(name).startswith(SCRATCH_START)
                and detail & O_ACCMODE == os.O_RDONLY):
            fail(f"{rewrite.name}, {label}: the scratch file {name} was opened for reading")


def replace_point(rewrite, reference):
    """The number of the rename that puts the new file in place."""
    if reference.data != rewrite.new:
        fail(f"{rewrite.name}: the full run left {reference.data!r}, not {rewrite.new!r}")
    never_reads_scratch(rewrite, "full run", reference.trace)
    renames = [i + 1 for i, (op, name, _) in enumerate(reference.trace)
               if op == "rename" and os.path.basename(name) == "TLYPAD3.DAT"]
    if len(renames) != 1:
        fail(f"{rewrite.name}: {len(renames)} renames onto the data file in {reference.trace}")
    return renames[0]


def check_stops(rewrite, reference, futures):
    """Every stop from 1 to the reference's last operation; returns the
    scratch files they left."""
    replace_at = replace_point(rewrite, reference)
    leftovers = []
    for n, future in enumerate(futures, start=1):
        outcome = future.result()
        label = f"stopped before operation {n} ({reference.trace[n - 1][0]})"
        if outcome.status != STOP_STATUS:
            fail(f"{rewrite.name}, {label}: exit status {outcome.status}, not {STOP_STATUS}")
        expected, word = (rewrite.old, "old") if n <= replace_at else (rewrite.new, "new")
        if outcome.data != expected:
            fail(f"{rewrite.name}, {label}: TLYPAD3.DAT is {outcome.data!r}, not the {word} file")
        never_reads_scratch(rewrite, label, outcome.trace)
        leftovers.extend(data for data in outcome.scratch.values() if data)
    print(f"ok: {rewrite.name}: {len(futures)} stops; the whole old file at the "
          f"{replace_at} up to the replacing rename, the whole new file at the "
          f"{len(futures) - replace_at} after it")
    if not leftovers:
        fail(f"{rewrite.name}: no stop left a scratch file behind")
    return leftovers


def check_leftover(binary, library, asan, rewrite, left):
    """A run over a scratch file left by a stop ends just as a clean one
    does, and takes the leftover away."""
    outcome = run(binary, library, asan, rewrite, left=left)
    if outcome.data != rewrite.new:
        fail(f"{rewrite.name} over a left scratch file: TLYPAD3.DAT is {outcome.data!r}")
    if outcome.scratch:
        fail(f"{rewrite.name} over a left scratch file: {sorted(outcome.scratch)} still there")
    never_reads_scratch(rewrite, "run over a left scratch file", outcome.trace)


def program_pid(session):
    shell = int(session.tmux("list-panes", "-t", "e2e", "-F", "#{pane_pid}").split()[0])
    end = time.time() + 10
    while time.time() < end:
        try:
            with open(f"/proc/{shell}/task/{shell}/children") as f:
                children = f.read().split()
        except FileNotFoundError:
            children = []
        if children:
            return int(children[0])
        time.sleep(0.02)
    fail("the program's process never appeared")


def big_file(count):
    rng = random.Random(7)
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    names = set()
    while len(names) < count:
        names.add("".join(rng.choice(letters) for _ in range(rng.randint(3, 20))))
    kinds = ["Addition", "Subtraction", "Multiplication", "Division"]
    records = [(n, rng.choice(kinds)) for n in names]
    rng.shuffle(records)
    old = b"".join(line(n, t) for n, t in records)
    new = b"".join(line(n, t) for n, t in sorted(records, key=lambda r: r[0].encode()))
    return old, new


def kill_once(binary, old, delay):
    """Types a sort by name, waits for its scratch file and then delay
    seconds, and kills the program. Returns where the kill landed."""
    keys = TO_ITEM_MENU + ["Down", "Down", "Down", "Enter", "n", "y"]
    with Session(binary) as s:
        data_path = os.path.join(s.work, "TLYPAD3.DAT")
        write(data_path, old)
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        pid = program_pid(s)
        s.tmux("send-keys", "-t", "e2e", *keys)
        end = time.time() + 20
        while not scratch_files(s.work) and read(data_path) == old and time.time() < end:
            time.sleep(0.0005)
        time.sleep(delay)
        os.kill(pid, signal.SIGKILL)
        s.exit_status(timeout=10)
        return read(data_path), bool(scratch_files(s.work))


def check_kills(pool, binary):
    old, new = big_file(5000)
    # How long the rewrite takes here: from the scratch file appearing to the
    # new file.
    with Session(binary) as s:
        data_path = os.path.join(s.work, "TLYPAD3.DAT")
        write(data_path, old)
        s.wait_for(lambda: "TALLY-PAD 3 v1.0" in s.row(1), "the title row")
        s.tmux("send-keys", "-t", "e2e", *TO_ITEM_MENU, "Down", "Down", "Down", "Enter", "n", "y")
        end = time.time() + 30
        while not scratch_files(s.work) and time.time() < end:
            time.sleep(0.0005)
        start = time.time()
        while read(data_path) != new and time.time() < end:
            time.sleep(0.0005)
        if read(data_path) != new:
            fail("the sort of 5,000 formats never finished")
        span = time.time() - start
    rng = random.Random(11)
    delays = [rng.uniform(0, span * 1.2) for _ in range(32)]
    landed = {"mid-rewrite": 0, "after": 0, "before": 0}
    for future in [pool.submit(kill_once, binary, old, d) for d in delays]:
        data, temp_left = future.result()
        if data == new:
            landed["after"] += 1
        elif data == old:
            landed["mid-rewrite" if temp_left else "before"] += 1
        else:
            fail(f"a kill left a TLYPAD3.DAT of {len(data or b'')} bytes, neither old nor new")
    if landed["mid-rewrite"] == 0:
        fail(f"no kill landed inside the rewrite ({span * 1000:.0f} ms here): {landed}")
    print(f"ok: {len(delays)} SIGKILLs of a 5,000-format sort ({span * 1000:.0f} ms): "
          f"{landed['mid-rewrite']} mid-rewrite, {landed['after']} after, "
          f"{landed['before']} before; every time the whole old or the whole new file")


def main():
    binary = sys.argv[1]
    library = os.environ.get("TALLY_STOP_AT_LIBRARY") or os.path.join(
        os.path.dirname(os.path.abspath(binary)), "libtally_stop_at.so")
    if not os.path.exists(library):
        fail(f"the stop library {library} is not built")
    ldd = subprocess.run(["ldd", binary], capture_output=True, text=True).stdout
    asan = "libasan" in ldd
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        references = list(pool.map(lambda r: run(binary, library, asan, r), REWRITES))
        stops = [[pool.submit(run, binary, library, asan, r, n)
                  for n in range(1, len(ref.trace) + 1)] for r, ref in zip(REWRITES, references)]
        leftovers = {r.name: check_stops(r, ref, futures)
                     for r, ref, futures in zip(REWRITES, references, stops)}
        # The most troublesome leftover of each: a part of the copy.
        checks = [pool.submit(check_leftover, binary, library, asan, r,
                              min(leftovers[r.name], key=len)) for r in REWRITES]
        for check in checks:
            check.result()
        print("ok: a left scratch file is removed by the next rewrite of each kind")
        check_kills(pool, binary)


if __name__ == "__main__":
    main()

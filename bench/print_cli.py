#!/usr/bin/env python3
"""Times `tallypad --print NAME --pages 5 --answers 2` to the default PDF as a
whole process, from its start to its exit, run back to back, and /bin/true
in the same way, each run of one paired with a run of the other.

The generator keeps a coarser part of the time as the day goes on (a tick of
10 ms before 04:33, 31 ms until 18:12 and 62.5 ms after), and runs begun in
one tick must still print different sheets, so the runs are made at three
times of day through libfaketime (package faketime), as an offset from the
real clock so that time goes on from one run to the next. /bin/true runs
under the same preload, so that the ratio is of the program's own time.
Without libfaketime only the real time of day is measured.

Processes are started with posix_spawn, so that the figures are not those of
Python starting a process.

  bench/print_cli.py TALLYPAD [RUNS]"""
import datetime
import os
import shutil
import statistics
import sys
import tempfile
import time

# Three numbers at 6 x 10 problems: the most lines a worksheet page has.
RECORD = '"Bench","Addition",6,10,2,3,3,2,0,"10","99","100","999","100","999"\r\n'
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
CLOCK_TIMES = ["03:30", "14:30", "20:30"]


def offset_to(clock_time):
    """Seconds to add to the real clock for the local time to be clock_time today."""
    now = datetime.datetime.now()
    hours, minutes = map(int, clock_time.split(":"))
    target = now.replace(hour=hours, minute=minutes, second=0, microsecond=0)
    return (target - now).total_seconds()


def spawn_ms(argv, folder, env):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=[
        (os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, os.path.join(folder, "out"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
         0o644),
        (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0)])
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000.0
    if status != 0:
        raise SystemExit(f"{argv[0]} failed: status {status}")
    return elapsed


def medians_in_turn(cases, runs, warm=5):
    """The median milliseconds of each case, name: (argv, folder, env), one run
    of each in turn; the first `warm` rounds only warm the caches."""
    times = {name: [] for name in cases}
    for run in range(runs + warm):
        for name, (argv, folder, env) in cases.items():
            elapsed = spawn_ms(argv, folder, env)
            if run >= warm:
                times[name].append(elapsed)
    return {name: statistics.median(values) for name, values in times.items()}


def paired_runs(binary, folder, env, runs):
    """Medians of tallypad and of /bin/true, one run of each in turn."""
    own = os.getcwd()
    os.chdir(folder)  # the PDFs land in the data folder
    try:
        printed, true = [], []
        for _ in range(runs):
            printed.append(spawn_ms([binary, "--print", "Bench", "--pages", "5", "--answers", "2"],
                                    folder, env))
            with open(os.path.join(folder, "out")) as out:
                made = out.read().strip()
            true.append(spawn_ms(["/bin/true"], folder, env))
            if not made.endswith(".pdf"):
                raise SystemExit("tallypad --print made no PDF")
            os.remove(made)
        return statistics.median(printed), statistics.median(true)
    finally:
        os.chdir(own)


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    folder = tempfile.mkdtemp(prefix="tally-bench-cli-")
    base = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
    try:
        with open(os.path.join(folder, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(RECORD)
        settings = [("real time " + time.strftime("%H:%M"), base)]
        if os.path.exists(FAKETIME_LIBRARY):
            for clock_time in CLOCK_TIMES:
                env = dict(base, LD_PRELOAD=FAKETIME_LIBRARY,
                           FAKETIME=f"{offset_to(clock_time):+.0f}s")
                settings.append((f"at {clock_time} (faketime)", env))
        else:
            print("  (libfaketime is not installed: package faketime)")
        print(f"tallypad --print, 5 pages with answers to PDF, whole process, back to back,\n"
              f"{runs} runs each, paired with /bin/true:")
        for label, env in settings:
            paired_runs(binary, folder, env, 5)  # warm the caches, and make the seed record
            printed, true = paired_runs(binary, folder, env, runs)
            print(f"  {label:22} tallypad {printed:6.2f} ms   /bin/true {true:5.2f} ms   "
                  f"ratio {printed / true:4.1f}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()

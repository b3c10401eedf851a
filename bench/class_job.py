#!/usr/bin/env python3
"""Times a class job against one pupil's: `tallypad --print NAME --pages 5
--answers 2` to the default PDF as a whole process, and the same with
`--class` of 30 names, each run of one paired with a run of the other; then
the peak memory (maximum resident set) of a class of 500 names, each also
5 pages with answers.

  bench/class_job.py TALLYPAD [RUNS]"""
import os
import resource
import shutil
import statistics
import sys
import tempfile
import time

# Three numbers at 6 x 10 problems: the most lines a worksheet page has.
RECORD = '"Bench","Addition",6,10,2,3,3,2,0,"10","99","100","999","100","999"\r\n'


def run(argv, folder):
    """Milliseconds from start to exit, and the peak memory in KiB."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, {"PATH": "/usr/bin:/bin", "TALLYPAD_HOME": folder},
                         file_actions=[
                             (os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
                             (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0),
                             (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000.0
    if status != 0:
        raise SystemExit(f"{' '.join(argv)} failed: status {status}")
    return elapsed, usage.ru_maxrss


def clear_pdfs(folder):
    for name in os.listdir(folder):
        if name.endswith(".pdf"):
            os.remove(os.path.join(folder, name))


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    folder = tempfile.mkdtemp(prefix="tally-bench-class-")
    try:
        with open(os.path.join(folder, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(RECORD)
        lists = {}
        for size in (30, 500):
            lists[size] = os.path.join(folder, f"class{size}.txt")
            with open(lists[size], "w") as f:
                f.writelines(f"Pupil {n}\n" for n in range(1, size + 1))
        one = [binary, "--print", "Bench", "--pages", "5", "--answers", "2"]
        one_times, class_times = [], []
        for _ in range(runs):
            one_times.append(run(one, folder)[0])
            class_times.append(run(one + ["--class", lists[30]], folder)[0])
            clear_pdfs(folder)
        one_ms = statistics.median(one_times)
        class_ms = statistics.median(class_times)
        print(f"one pupil, 5 pages with answers, to PDF      {one_ms:8.1f} ms (median of {runs})")
        print(f"a class of 30, 5 pages each with answers     {class_ms:8.1f} ms"
              f"  ({class_ms / one_ms:.1f} x one pupil)")
        elapsed, peak = run(one + ["--class", lists[500]], folder)
        print(f"a class of 500, 5 pages each with answers    {elapsed:8.1f} ms, "
              f"peak memory {peak / 1024:.1f} MB")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()

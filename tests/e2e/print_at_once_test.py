#!/usr/bin/env python3
"""Many `tallypad --print` runs at once on one data folder: no page that one
run prints repeats the problems of a page of another, whether the runs start
together, wait behind a lock another program holds for a while, or find it
held past their wait (and then refuse, saying why, rather than print pages
another run prints)."""
import fcntl
import os
import subprocess
import sys
import tempfile
import threading
import time

from cli_test import check

FORMAT = '"Times","Multiplication",4,5,3,0,2,2,1,"100","999","10","99","",""\r\n'
PAGES = 3
LINES_A_PAGE = 66


def problems(job):
    """The problems of each page of a raw job: its lines but the first that
    holds anything, which numbers the page."""
    lines = job.decode("ascii").split("\r\n")
    pages = []
    for page in range(PAGES):
        text = lines[page * LINES_A_PAGE:(page + 1) * LINES_A_PAGE]
        label = next(i for i, line in enumerate(text) if line.strip())
        pages.append(tuple(text[:label] + text[label + 1:]))
    return pages


def hold_lock(folder, seconds, held):
    with open(os.path.join(folder, "TLYPAD3.LCK"), "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        held.set()
        time.sleep(seconds)


def print_at_once(binary, folder, count, spread=0.0):
    """Starts count runs, spread seconds apart in all; their exit statuses,
    error streams and jobs."""
    settings = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
    runs = []
    for n in range(count):
        raw = os.path.join(folder, f"run{n}.prn")
        runs.append((subprocess.Popen([binary, "--print", "Times", "--pages", str(PAGES)],
                                      cwd=folder,
                                      env={**settings, "TALLYPAD_PRINTER": raw},
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE, text=True), raw))
        if spread:
            time.sleep(spread / count)
    results = []
    for run, raw in runs:
        err = run.communicate(timeout=60)[1]
        job = None
        if os.path.exists(raw):
            with open(raw, "rb") as f:
                job = f.read()
            os.remove(raw)
        results.append((run.returncode, err, job))
    return results


def case(binary, folder, name, count, hold=None, spread=0.0, refused=False):
    holder = None
    if hold:
        held = threading.Event()
        holder = threading.Thread(target=hold_lock, args=(folder, hold, held))
        holder.start()
        held.wait()
    results = print_at_once(binary, folder, count, spread)
    if holder:
        holder.join()
    if refused:
        check(all(status == 1 and job is None and
                  err == "tallypad: cannot print 'Times': TLYPAD3.LCK is held by another "
                         "copy of the program\n" for status, err, job in results),
              f"{name}: every run refuses, saying why, and prints nothing")
        return
    check(all(status == 0 and job for status, _, job in results),
          f"{name}: every run prints ({[(s, e) for s, e, _ in results if s != 0][:3]})")
    pages = [page for _, _, job in results for page in problems(job)]
    check(len(set(pages)) == count * PAGES,
          f"{name}: {count * PAGES} pages of different problems (got {len(set(pages))})")


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="tally-at-once-") as folder:
        with open(os.path.join(folder, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(FORMAT)
        case(binary, folder, "50 runs started together", 50)
        case(binary, folder, "10 runs behind a lock held for 2 s", 10, hold=2, spread=0.5)
        case(binary, folder, "10 runs behind a lock held past their wait", 10, hold=4.5,
             refused=True)


if __name__ == "__main__":
    main()

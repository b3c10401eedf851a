#!/usr/bin/env python3
"""Times `tallypad --print NAME --pages 5 --answers 2` to the default PDF as a
whole process, from its start to its exit, and prints the median of many runs.

A run draws its problems only once the clock has moved on to a seed that the
run before it could not have had (a 32nd of a second in the afternoon), so
runs started one right after another each wait for that tick. They are timed
both ways: back to back, and with a pause of a random length between runs, as
runs started by a script now and then or by a timer are."""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Three numbers at 6 x 10 problems: the most lines a worksheet page has.
RECORD = '"Bench","Addition",6,10,2,3,3,2,0,"10","99","100","999","100","999"\r\n'


def time_runs(binary, folder, runs, pause):
    env = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
    times = []
    for _ in range(runs):
        if pause:
            time.sleep(random.uniform(0.0, 0.1))
        start = time.perf_counter()
        done = subprocess.run([binary, "--print", "Bench", "--pages", "5", "--answers", "2"],
                              cwd=folder, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True)
        times.append((time.perf_counter() - start) * 1000.0)
        if done.returncode != 0 or not done.stdout.strip().endswith(".pdf"):
            raise SystemExit(f"print failed: {done.returncode} {done.stderr.strip()}")
        os.remove(os.path.join(folder, done.stdout.strip()))
    return times


def report(label, times):
    print(f"  {label}: median {statistics.median(times):.1f} ms "
          f"(min {min(times):.1f}, max {max(times):.1f})")


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    folder = tempfile.mkdtemp(prefix="tally-bench-cli-")
    try:
        with open(os.path.join(folder, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(RECORD)
        time_runs(binary, folder, 3, False)  # warm the caches
        print(f"tallypad --print, 5 pages with answers to PDF, whole process, {runs} runs:")
        report("back to back   ", time_runs(binary, folder, runs, False))
        report("spaced randomly", time_runs(binary, folder, runs, True))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()

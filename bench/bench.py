#!/usr/bin/env python3
"""Measures the real program in a pseudo-terminal of 80 x 25: the CPU it uses
idling at the menu bar, and the bytes it writes for one right arrow."""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

BIN = os.path.abspath(sys.argv[1])
IDLE_SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0


def drain(fd, quiet=0.5, limit=5.0):
    """Reads until nothing has come for `quiet` seconds; returns the bytes."""
    data = b""
    end = time.time() + limit
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def cpu_seconds(pid):
    """CPU time used so far, to the nanosecond: the scheduler's own count,
    where the tick counts of /proc/PID/stat would round a quiet program to 0
    or to one whole 10 ms tick."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def wakeups(pid):
    """Times the program has been scheduled in (voluntary and involuntary)."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[2])


def main():
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(BIN, [BIN])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    drain(fd, quiet=1.0)

    start_cpu, start_wakeups, start = cpu_seconds(pid), wakeups(pid), time.time()
    end = start + IDLE_SECONDS
    while time.time() < end:  # keep reading so the program never blocks on output
        ready, _, _ = select.select([fd], [], [], max(0.0, end - time.time()))
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                pass
    used = cpu_seconds(pid) - start_cpu
    woken = wakeups(pid) - start_wakeups
    elapsed = time.time() - start
    print(f"idle at the bar: {100.0 * used / elapsed:.4f} % of one core over {elapsed:.1f} s "
          f"({used * 1e6:.0f} us of CPU, {woken} wake-ups)")

    drain(fd)
    os.write(fd, b"\x1b[C")
    written = drain(fd, quiet=0.3)
    print(f"one right arrow: {len(written)} bytes written to the terminal")

    os.write(fd, b"\x1b")
    drain(fd, quiet=1.5)
    _, status = os.waitpid(pid, 0)
    print(f"exit status after Esc: {os.waitstatus_to_exitcode(status)}")


if __name__ == "__main__":
    main()

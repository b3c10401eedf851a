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


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def main():
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(BIN, [BIN])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    drain(fd, quiet=1.0)

    start_ticks, start = cpu_ticks(pid), time.time()
    end = start + IDLE_SECONDS
    while time.time() < end:  # keep reading so the program never blocks on output
        ready, _, _ = select.select([fd], [], [], max(0.0, end - time.time()))
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                pass
    used = (cpu_ticks(pid) - start_ticks) / os.sysconf("SC_CLK_TCK")
    elapsed = time.time() - start
    print(f"idle at the bar: {100.0 * used / elapsed:.2f} % of one core over {elapsed:.1f} s")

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

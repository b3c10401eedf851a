"""Runs the real program in an 80 x 25 tmux pane of a private tmux server and
reads the screen back: the tools every end-to-end test shares."""
import itertools
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

SGR = re.compile(r"\x1b\[([0-9;]*)m")
# Sessions of one test may follow each other fast, or run side by side: no
# two share a tmux server, not even a dying one.
_SESSION_NUMBERS = itertools.count()


class Session:
    """One program run in a fresh folder, in the C.UTF-8 locale unless env
    says otherwise. The shell around the program saves `stty -a` before and
    after, the exit status, the program's process id and whatever input was
    left for the shell after it, in that folder and nowhere else. The shell
    itself outlives Ctrl+C and Ctrl+\\, which reach it too."""

    def __init__(self, binary, env=None, width=80, height=25, args=(), parent=None):
        self.work = tempfile.mkdtemp(prefix="tally-e2e-", dir=parent)
        self.socket = f"tally-e2e-{os.getpid()}-{next(_SESSION_NUMBERS)}"
        self.status_file = os.path.join(self.work, "status")
        settings = " ".join(f"{k}={shlex.quote(v)}" for k, v in (env or {}).items())
        command = " ".join([shlex.quote(os.path.abspath(binary)), *map(shlex.quote, args)])
        w = shlex.quote(self.work)
        self.pid_file = os.path.join(self.work, "pid")
        # The inner shell notes its process id and becomes the program.
        start = shlex.quote(f'echo $$ > {shlex.quote(self.pid_file)}; exec "$@"')
        shell = (f"trap : INT QUIT; stty -a > {w}/before; cd {w}; "
                 f"TERM=xterm-256color LC_ALL=C.UTF-8 {settings} sh -c {start} sh {command}; "
                 f"echo $? > {w}/status.tmp; stty -a > {w}/after; "
                 f"stty -icanon min 0 time 5; cat > {w}/leftover; "
                 f"mv {w}/status.tmp {w}/status; sleep 30")
        # Started in its folder, so that nothing lands where the test runs.
        self.tmux("new-session", "-d", "-s", "e2e", "-x", str(width), "-y", str(height),
                  "-c", self.work, "sh", "-c", shell)

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=check,
                              capture_output=True, text=True).stdout

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def keys(self, *names):
        """tmux key names (Enter, Escape, Right, F10) or literal text."""
        for name in names:
            self.tmux("send-keys", "-t", "e2e", name)
            time.sleep(0.05)

    def split_key(self, first, rest, gap):
        """The key named first, then the characters of rest gap seconds later,
        timed by the tmux server itself so a busy test machine cannot stretch
        the gap: the bytes of one key arriving slowly, as over ssh."""
        self.tmux("send-keys", "-t", "e2e", first, ";", "run-shell", f"sleep {gap}", ";",
                  "send-keys", "-t", "e2e", "-l", rest)
        time.sleep(0.05)

    def text(self, *chars):
        """Types characters literally, one key each."""
        for ch in chars:
            self.tmux("send-keys", "-t", "e2e", "-l", ch)
            time.sleep(0.03)

    def resize(self, width, height):
        """The pane to a new size; the program gets SIGWINCH as from a real
        terminal window."""
        self.tmux("resize-window", "-t", "e2e", "-x", str(width), "-y", str(height))

    def cursor(self):
        """Whether the terminal shows the cursor, and its 1-based row and
        column, from tmux's own state of the pane."""
        shown, x, y = self.tmux("display-message", "-p", "-t", "e2e",
                                "#{cursor_flag} #{cursor_x} #{cursor_y}").split()
        return shown == "1", int(y) + 1, int(x) + 1

    def record_output(self):
        """From now on, every byte the program writes to the terminal goes to
        a file in the session's folder as well."""
        self.output_file = os.path.join(self.work, "output")
        self.tmux("pipe-pane", "-o", "-t", "e2e", f"cat > {shlex.quote(self.output_file)}")

    def output(self):
        with open(self.output_file, "rb") as f:
            return f.read()

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "e2e").split("\n")

    def row(self, row):
        """Row text, 1-based, padded to 80 columns."""
        rows = self.screen()
        return rows[row - 1].ljust(80) if row - 1 < len(rows) else " " * 80

    def row_backgrounds(self, row):
        """Background colour number of each cell of a row (1-based), from
        tmux's own rendering of the pane with attributes."""
        line = self.tmux("capture-pane", "-p", "-e", "-t", "e2e").split("\n")[row - 1]
        backgrounds, bg, pos = [], None, 0
        for match in SGR.finditer(line):
            backgrounds += [bg] * len(line[pos:match.start()])
            params = [int(p) if p else 0 for p in match.group(1).split(";")]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0 or p == 49:
                    bg = None
                elif 40 <= p <= 47:
                    bg = p - 40
                elif 100 <= p <= 107:
                    bg = p - 100 + 8
                elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                    if p == 48:
                        bg = params[i + 2]
                    i += 2
                i += 1
            pos = match.end()
        backgrounds += [bg] * len(line[pos:])
        return backgrounds

    def wait_for(self, predicate, what, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return
            time.sleep(0.05)
        print("\n".join(self.screen()))
        raise SystemExit(f"FAILED: timed out waiting for {what}")

    def wait_text(self, text, what=None, timeout=10.0):
        self.wait_for(lambda: any(text in r for r in self.screen()), what or repr(text), timeout)

    def check(self, condition, what):
        if not condition:
            print("\n".join(self.screen()))
            raise SystemExit(f"FAILED: {what}")
        print(f"ok: {what}")

    def exit_status(self, timeout=10.0):
        self.wait_for(lambda: os.path.exists(self.status_file), "the program to end", timeout)
        with open(self.status_file) as f:
            return int(f.read().strip())

    def pid(self, timeout=10.0):
        self.wait_for(lambda: os.path.exists(self.pid_file) and open(self.pid_file).read().strip(),
                      "the program's process id", timeout)
        with open(self.pid_file) as f:
            return int(f.read().strip())

    def leftover_input(self):
        """What the shell could read after the program ended."""
        with open(f"{self.work}/leftover", "rb") as f:
            return f.read()

    def modes_restored(self):
        with open(f"{self.work}/before") as b, open(f"{self.work}/after") as a:
            return b.read() == a.read()

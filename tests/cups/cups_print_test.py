#!/usr/bin/env python3
"""Prints a job through a real CUPS scheduler and checks the PDF that its queue
writes.

usage: cups_print_test.py --paper letter|a4 --pages N [--lines N,N...] [--edges]
                          -- COMMAND [ARG...]

A private cupsd runs from a folder of its own (configuration, spool, logs,
cups-pdf output) and listens only on a Unix socket there. A cups-pdf queue
whose page size matches the paper takes the job: COMMAND runs in an empty
folder of its own with TALLYPAD_PRINTER='pdf:|lp -d QUEUE' and TALLYPAD_PAPER
(a relative command path would not be found from there). The PDF that cups-pdf
writes is then compared with the document the queue was given, which the
spool keeps: the same number of pages, every word on the same line and column
of the 66 x 80 grid, every glyph box inside the sheet and at least 10 mm from
its edges. The checks read only the two PDFs, whatever made the job, and the
spooled job's name.

--lines gives the number of lines with text on each page, --edges asks for text
in columns 1 and 80 of every such line, --title the name the queue keeps for
the job. TALLY_MARGIN_PENDING=1 in the
environment turns a failed 10 mm margin check into a reported expected failure,
and its passing into a failure, so that the switch is removed once the margin
holds.

Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed).
"""
import argparse
import ctypes
import glob
import html
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
CUPS_PDF_BACKEND = "/usr/lib/cups/backend/cups-pdf"
CUPS_PDF_PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
# cups-pdf reads the settings of queue URI cups-pdf:/NAME from here only.
CUPS_PDF_CONF_DIR = "/etc/cups"
INSTANCE_PREFIX = "tallypadtest"
PAPERS = {"letter": ("Letter", 612.0, 792.0), "a4": ("A4", 595.0, 842.0)}
LINES, COLUMNS = 66, 80
MARGIN = 72 / 25.4 * 10  # 10 mm in points
DEADLINE = 30.0  # seconds for any one wait
SHOWN = 8  # faults printed per check
# The scheduler and lpadmin live in sbin, which a user's PATH may lack.
PATH = os.environ.get("PATH", "/usr/bin:/bin") + ":/usr/sbin:/sbin"


class Skip(Exception):
    pass


class Stopped(Exception):
    pass


def on_signal(signum, _frame):
    raise Stopped(f"stopped by signal {signum}")


def skip_unless_runnable():
    if os.geteuid() != 0:
        raise Skip("needs root: the cups-pdf backend only runs under a scheduler started as root")
    for tool in ("cupsd", "lpadmin", "lp", "lpstat", "pdfinfo", "pdftotext"):
        if not shutil.which(tool, path=PATH):
            raise Skip(f"{tool} is not installed (scripts/deps installs cups, "
                       "printer-driver-cups-pdf and poppler-utils)")
    for path in (CUPS_PDF_BACKEND, CUPS_PDF_PPD):
        if not os.path.exists(path):
            raise Skip(f"{path} is missing (scripts/deps installs printer-driver-cups-pdf)")
    try:
        with open("/sys/kernel/security/apparmor/profiles") as f:
            confined = f"{CUPS_PDF_BACKEND} (enforce)" in f.read()
    except OSError:
        confined = False
    if confined:
        raise Skip("AppArmor keeps the cups-pdf backend to its system settings and folders; "
                   f"allow this test with: aa-complain {CUPS_PDF_BACKEND}")
    if not os.access(CUPS_PDF_CONF_DIR, os.W_OK):
        raise Skip(f"{CUPS_PDF_CONF_DIR} is not writable, so cups-pdf cannot be given an "
                   "output folder")


def remove_stale_instances():
    """Settings left by a run that was killed: its process is gone."""
    for path in glob.glob(os.path.join(CUPS_PDF_CONF_DIR, f"cups-pdf-{INSTANCE_PREFIX}*.conf")):
        pid = re.search(r"(\d+)\.conf$", path)
        if not pid:
            continue
        try:
            os.kill(int(pid.group(1)), 0)
        except ProcessLookupError:
            os.remove(path)
        except PermissionError:
            pass


def die_with_parent():
    # Neither the daemon nor the job may outlive a test that was killed outright.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Scheduler:
    """A cupsd of our own: started in a fresh folder, always stopped."""

    def __init__(self, root):
        self.root = root
        self.socket = os.path.join(root, "cups.sock")
        self.out = os.path.join(root, "out")
        self.spool = os.path.join(root, "spool")
        self.logs = os.path.join(root, "log")
        self.instance = f"{INSTANCE_PREFIX}{os.getpid()}"
        self.instance_conf = os.path.join(CUPS_PDF_CONF_DIR, f"cups-pdf-{self.instance}.conf")
        self.process = None
        # Clients talk to this scheduler alone, with no user defaults.
        self.env = {"PATH": PATH, "HOME": root,
                    "CUPS_SERVER": self.socket, "LC_ALL": "C"}

    def write_config(self):
        conf = os.path.join(self.root, "conf")
        for folder in ("conf", "spool", "spool/tmp", "cache", "state", "log", "ssl", "out",
                       "cups-pdf"):
            os.makedirs(os.path.join(self.root, folder))
        # Filters run as lp and must reach the spool below this folder.
        os.chmod(self.root, 0o755)
        r = self.root
        write(os.path.join(conf, "cups-files.conf"), f"""\
ServerRoot {conf}
RequestRoot {self.spool}
TempDir {r}/spool/tmp
CacheDir {r}/cache
StateDir {r}/state
ServerKeychain {r}/ssl
Printcap {r}/printcap
ErrorLog {self.logs}/error_log
AccessLog {self.logs}/access_log
PageLog {self.logs}/page_log
User lp
Group lp
SystemGroup root
LogFileGroup root
FileDevice No
""")
        write(os.path.join(conf, "cupsd.conf"), f"""\
Listen {self.socket}
LogLevel info
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
PreserveJobFiles Yes
PreserveJobHistory Yes
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
""")
        write(self.instance_conf, f"""\
Out {self.out}
AnonDirName {self.out}
Spool {r}/cups-pdf
GSTmp {r}/cups-pdf
Log {self.logs}
Grp root
""")

    def start(self):
        conf = os.path.join(self.root, "conf")
        command = [shutil.which("cupsd", path=PATH), "-f", "-c", os.path.join(conf, "cupsd.conf"),
                   "-s", os.path.join(conf, "cups-files.conf")]
        with open(os.path.join(self.logs, "cupsd.out"), "wb") as output:
            self.process = subprocess.Popen(
                command,
                cwd=self.root, env=self.env, stdin=subprocess.DEVNULL, stdout=output,
                stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise Skip(f"cupsd exited with status {self.process.returncode} at start:\n"
                           + self.log_tail())
            if self.client("lpstat", "-r", check=False).stdout.startswith("scheduler is running"):
                return
            time.sleep(0.05)
        raise Skip(f"cupsd did not answer within {DEADLINE:.0f} s:\n" + self.log_tail())

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if os.path.exists(self.instance_conf):
            os.remove(self.instance_conf)

    def client(self, *args, check=True):
        result = subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=DEADLINE)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(args)} failed ({result.returncode}): "
                                 f"{result.stderr.strip()}\n{self.log_tail()}")
        return result

    def add_queue(self, queue, page_size):
        self.client("lpadmin", "-p", queue, "-E", "-v", f"cups-pdf:/{self.instance}",
                    "-P", CUPS_PDF_PPD, "-o", f"PageSize={page_size}")
        with open(os.path.join(self.root, "conf", "ppd", f"{queue}.ppd"), errors="replace") as f:
            default = re.search(r"^\*DefaultPageSize:\s*(\S+)", f.read(), re.M)
        if not default or default.group(1) != page_size:
            raise AssertionError(f"queue {queue} has page size {default and default.group(1)}, "
                                 f"not {page_size}")

    def wait_idle(self, queue):
        """Until the queue holds no pending job; then its output is complete."""
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            if not self.client("lpstat", "-o", queue).stdout.strip():
                return
            time.sleep(0.05)
        raise AssertionError(f"the job on {queue} did not finish within {DEADLINE:.0f} s:\n"
                             + self.log_tail())

    def log_tail(self, lines=15):
        text = []
        for name in ("cupsd.out", "error_log", "cups-pdf*_log"):
            for path in glob.glob(os.path.join(self.logs, name)):
                with open(path, errors="replace") as f:
                    tail = f.read().splitlines()[-lines:]
                text.append(f"--- {os.path.basename(path)}\n" + "\n".join(tail))
        return "\n".join(text)


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


# --- Reading a PDF ---------------------------------------------------------

PAGE_RE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')
WORD_RE = re.compile(r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" '
                     r'yMax="([\d.-]+)">(.*?)</word>')


def read_pages(pdf):
    """[(width, height, [(x_min, y_min, x_max, y_max, text)])], y from the top."""
    xhtml = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                           check=True, timeout=DEADLINE).stdout
    pages = []
    for chunk in xhtml.split("<page ")[1:]:
        size = PAGE_RE.match("<page " + chunk)
        words = [(float(a), float(b), float(c), float(d), html.unescape(t))
                 for a, b, c, d, t in WORD_RE.findall(chunk)]
        pages.append((float(size.group(1)), float(size.group(2)), words))
    return pages


def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True,
                          timeout=DEADLINE).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def line_tops(words):
    """The distinct tops of a page's text lines, words within 1 pt as one."""
    tops = []
    for top in sorted(w[1] for w in words):
        if not tops or top - tops[-1][-1] > 1:
            tops.append([top])
        else:
            tops[-1].append(top)
    return [sum(group) / len(group) for group in tops]


class Grid:
    """Where a document's 80 x 66 grid lies on its sheets, centred. The
    character width is a monospaced word's width over its length; the line
    pitch comes from the steps between text lines, the smallest being one."""

    def __init__(self, pages):
        widths = sorted((w[2] - w[0]) / len(w[4]) for _, _, words in pages for w in words)
        steps = []
        for _, _, words in pages:
            tops = line_tops(words)
            steps += [b - a for a, b in zip(tops, tops[1:])]
        if not widths or not steps:
            raise AssertionError("the job has fewer than two lines of text: no grid to check")
        self.column = widths[len(widths) // 2]
        # Each step spans a whole number of lines; the mean over all of them
        # keeps the error at line 66 as small as at line 2.
        nearest = min(steps)
        self.pitch = sum(steps) / sum(round(step / nearest) for step in steps)

    def place(self, width, height, word):
        """(line, column, off_grid) of a word, 1-based; off_grid is how far it
        sits from a grid position, in lines or columns."""
        top = (height - LINES * self.pitch) / 2
        left = (width - COLUMNS * self.column) / 2
        line = ((word[1] + word[3]) / 2 - top) / self.pitch - 0.5
        column = (word[0] - left) / self.column
        off = max(abs(line - round(line)), abs(column - round(column)))
        return round(line) + 1, round(column) + 1, off


def placed_words(pages, grid):
    """Per page, {(line, column): text}, and the faults of the layout."""
    faults, placed = [], []
    for number, (width, height, words) in enumerate(pages, 1):
        cells = {}
        for word in words:
            line, column, off = grid.place(width, height, word)
            end = column + len(word[4]) - 1
            if off > 0.2 or not (1 <= line <= LINES and 1 <= column and end <= COLUMNS):
                faults.append(f"page {number}: {word[4]!r} is off the {LINES} x {COLUMNS} grid "
                              f"(line {line}, columns {column}-{end}, {off:.2f} off)")
            cells[(line, column)] = word[4]
        placed.append(cells)
        if LINES * grid.pitch > height + 0.5 or COLUMNS * grid.column > width + 0.5:
            faults.append(f"page {number}: {LINES} lines of {grid.pitch:.2f} pt or {COLUMNS} "
                          f"columns of {grid.column:.2f} pt do not fit on the sheet")
    return placed, faults


# --- The checks ------------------------------------------------------------

def job_name(control):
    """The job-name attribute of a spooled job's control file (IPP encoded:
    value tag, name length, name, value length, value), which the scheduler
    writes out by the time it has stopped."""
    try:
        with open(control, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    at = data.find(b"\x00\x08job-name")
    if at < 0:
        return None
    at += 10
    length = int.from_bytes(data[at:at + 2], "big")
    return data[at + 2:at + 2 + length].decode("utf-8", "replace")


def check(args, sent_pdf, printed_pdf):
    """{check name: [faults]}; a check with no faults passed."""
    _, width, height = PAPERS[args.paper]
    sent, printed = read_pages(sent_pdf), read_pages(printed_pdf)
    sent_grid, printed_grid = Grid(sent), Grid(printed)
    sent_cells, sent_faults = placed_words(sent, sent_grid)
    printed_cells, printed_faults = placed_words(printed, printed_grid)
    results = {}

    if args.title is not None:
        control = os.path.join(os.path.dirname(sent_pdf), "c" + os.path.basename(sent_pdf)[1:-4])
        name = job_name(control)
        results["job name"] = [] if name == args.title else [
            f"the queue names the job {name!r}, not {args.title!r}"]

    results["page count"] = [
        f"{name} has {count} pages, not {args.pages}"
        for name, count in (("the job sent", page_count(sent_pdf)),
                            ("the queue's PDF", page_count(printed_pdf)))
        if count != args.pages]

    results["paper"] = [
        f"{name} page {n}: {w:g} x {h:g} pt, not {args.paper} ({width:g} x {height:g})"
        for name, pages in (("sent", sent), ("printed", printed))
        for n, (w, h, _) in enumerate(pages, 1)
        if abs(w - width) > 1 or abs(h - height) > 1]

    grid_faults = ["sent: " + f for f in sent_faults] + ["printed: " + f for f in printed_faults]
    if abs(printed_grid.pitch / printed_grid.column - sent_grid.pitch / sent_grid.column) > 0.01:
        grid_faults.append(f"the printed grid is distorted: pitch {printed_grid.pitch:.2f} pt "
                           f"by {printed_grid.column:.2f} pt, sent {sent_grid.pitch:.2f} by "
                           f"{sent_grid.column:.2f}")
    if args.lines:
        for n, cells in enumerate(printed_cells, 1):
            used = len({line for line, _ in cells})
            want = args.lines[n - 1] if n <= len(args.lines) else None
            if used != want:
                grid_faults.append(f"page {n}: {used} lines of text, not {want}")
    results[f"{LINES} lines of {COLUMNS} columns"] = grid_faults

    text_faults = []
    for n in range(max(len(sent_cells), len(printed_cells))):
        want = sent_cells[n] if n < len(sent_cells) else {}
        got = printed_cells[n] if n < len(printed_cells) else {}
        for cell in sorted(want.keys() | got.keys()):
            if want.get(cell) != got.get(cell):
                text_faults.append(f"page {n + 1} line {cell[0]} column {cell[1]}: sent "
                                   f"{want.get(cell)!r}, printed {got.get(cell)!r}")
    results["same text in the same places"] = text_faults

    edge_faults = []
    if args.edges:
        for n, cells in enumerate(printed_cells, 1):
            for line in sorted({line for line, _ in cells}):
                if (line, 1) not in cells:
                    edge_faults.append(f"page {n} line {line}: nothing in column 1")
                if not any(c + len(t) - 1 == COLUMNS for (l, c), t in cells.items() if l == line):
                    edge_faults.append(f"page {n} line {line}: nothing in column {COLUMNS}")
    results[f"columns 1 and {COLUMNS} printed"] = edge_faults

    results["glyphs inside the sheet"] = [
        f"page {n}: {word[4]!r} at {word[:4]} crosses the edge of {w:g} x {h:g}"
        for n, (w, h, words) in enumerate(printed, 1) for word in words
        if word[0] < 0 or word[1] < 0 or word[2] > w or word[3] > h]

    results["10 mm margin"] = margin_faults(printed)
    return results


def margin_faults(pages):
    faults = []
    for n, (w, h, words) in enumerate(pages, 1):
        if not words:
            continue
        sides = {"left": min(x[0] for x in words), "top": min(x[1] for x in words),
                 "right": w - max(x[2] for x in words), "bottom": h - max(x[3] for x in words)}
        short = [f"{side} {gap * 25.4 / 72:.1f} mm" for side, gap in sides.items() if gap < MARGIN]
        if short:
            faults.append(f"page {n}: " + ", ".join(short))
    return faults


# --- The run ---------------------------------------------------------------

def print_job(args, scheduler, queue):
    job_dir = os.path.join(scheduler.root, "job")
    os.makedirs(job_dir)
    env = {name: value for name, value in os.environ.items()
           if not name.startswith(("CUPS_", "TALLYPAD_")) and name not in ("PRINTER", "LPDEST")}
    env.update(PATH=PATH, HOME=scheduler.root, CUPS_SERVER=scheduler.socket,
               TALLYPAD_PRINTER=f"pdf:|lp -d {queue}", TALLYPAD_PAPER=args.paper)
    job = subprocess.run(args.command, cwd=job_dir, env=env, stdin=subprocess.DEVNULL,
                         capture_output=True, text=True, timeout=DEADLINE,
                         preexec_fn=die_with_parent)
    if job.returncode != 0:
        raise AssertionError(f"the job command failed ({job.returncode}): {job.stderr.strip()}")
    scheduler.wait_idle(queue)
    printed = glob.glob(os.path.join(scheduler.out, "*.pdf"))
    sent = glob.glob(os.path.join(scheduler.spool, "d*-001"))
    if len(printed) != 1 or len(sent) != 1:
        raise AssertionError(f"{len(sent)} jobs spooled and {len(printed)} PDFs written, "
                             "not one of each:\n" + scheduler.log_tail())
    return sent[0], printed[0]


def report(results):
    """Prints each check; returns True when the job passed."""
    passed = True
    pending = os.environ.get("TALLY_MARGIN_PENDING") == "1"
    for name, faults in results.items():
        if name == "10 mm margin" and pending:
            if faults:
                print(f"expected failure: {name} (the pages have no 10 mm margin yet): "
                      + "; ".join(faults[:2]))
            else:
                print(f"FAIL {name}: it holds now; remove TALLY_MARGIN_PENDING=1 from the "
                      "cups_print tests in CMakeLists.txt")
                passed = False
            continue
        print(("ok   " if not faults else "FAIL ") + name)
        for fault in faults[:SHOWN]:
            print("     " + fault)
        if len(faults) > SHOWN:
            print(f"     ... and {len(faults) - SHOWN} more")
        passed = passed and not faults
    return passed


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--paper", choices=PAPERS, required=True)
    parser.add_argument("--pages", type=int, required=True)
    parser.add_argument("--lines", type=lambda s: [int(n) for n in s.split(",")])
    parser.add_argument("--edges", action="store_true")
    parser.add_argument("--title")
    parser.add_argument("command", nargs="+")
    return parser.parse_args()


def main():
    args = parse_args()
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, on_signal)
    root = tempfile.mkdtemp(prefix=f"tallypad-cups-{args.paper}-")
    scheduler = Scheduler(root)
    status = 1
    try:
        skip_unless_runnable()
        remove_stale_instances()
        scheduler.write_config()
        scheduler.start()
        page_size, _, _ = PAPERS[args.paper]
        queue = f"tallypad-{args.paper}"
        scheduler.add_queue(queue, page_size)
        sent, printed = print_job(args, scheduler, queue)
        scheduler.stop()
        print(f"{args.paper}: {' '.join(args.command)} through queue {queue} "
              f"(page size {page_size})")
        status = 0 if report(check(args, sent, printed)) else 1
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        status = SKIP
    except (AssertionError, Stopped, subprocess.SubprocessError) as error:
        print(f"FAIL {error}")
    finally:
        scheduler.stop()
    if status == 1:
        print(f"the scheduler's folder is kept: {root}")
    else:
        shutil.rmtree(root, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())

#include "console/printer/printer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

#include "console/backend.hpp"
#include "console/printer/paper.hpp"
#include "console/text/blanks.hpp"
#include "console/text/cp437.hpp"

namespace tally {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How often a wait for a print command looks whether it has finished, where
// the system gives no descriptor that says so.
constexpr int kCommandPollMs = 10;
// After the time limit the command is asked to end, then made to.
constexpr int kTerminateGraceMs = 1000;

void SleepMs(int ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

struct PrinterLink {
  int fd = -1;  // the device, or our end of the command's input
  // Bytes of pieces already taken that have not been written yet. They go at
  // a line end, when they are many, and at the job's end: a write per line,
  // not per piece.
  std::string pending;
  // A piece whose write failed, and how many of its bytes still stand at the
  // end of pending: sending the same piece again sends only those, so nothing
  // prints twice; any other piece drops them.
  bool failed = false;
  std::string failed_piece;
  size_t failed_tail = 0;
  // Until a write has gone through, and again after one failed, each piece
  // is written at once: a printer that is off is found at the first piece,
  // and a retry learns at once whether it went.
  bool proven = false;
  // A FIFO whose reader went away raises SIGPIPE: it is held back for the
  // whole job, and one that our writes raised is taken when the link goes.
  bool holds_sigpipe = false;
  bool sigpipe_was_pending = false;
  bool met_broken_pipe = false;
  sigset_t mask_before{};

  // A command's. Keeping a read end of its input ourselves means a write never
  // meets a closed pipe, and what the command left unread can be counted once
  // it has exited, however early that was.
  bool command = false;
  pid_t child = -1;     // until it has been waited for; then its status is kept
  int status = 0;       // wait status
  int input_copy = -1;  // our read end of its input
  int error_fd = -1;    // its standard error
  int exit_fd = -1;     // readable once it has exited; -1 where the system has none
  int wait_limit_ms = kPrintCommandLimitMs;
  size_t offered = 0;         // bytes of the job put into its input
  bool ended_by_us = false;   // ended for its time limit or an ending signal
  bool failure_told = false;  // a write already failed because it stopped taking bytes

  ~PrinterLink();
};

namespace {

// Keeps the tail of what the command writes to its standard error.
void DrainErrors(PrinterLink& link, CommandReport& report) {
  char buffer[4096];
  while (link.error_fd >= 0) {
    const ssize_t n = read(link.error_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      CloseFd(link.error_fd);
      return;
    }
    report.error_tail.append(buffer, static_cast<size_t>(n));
    if (report.error_tail.size() > kCommandErrorKeep) {
      report.error_tail.erase(0, report.error_tail.size() - kCommandErrorKeep);
    }
  }
}

// True once the command has exited and been waited for.
bool Reap(PrinterLink& link, int options) {
  if (link.child <= 0) return true;
  pid_t got;
  while ((got = waitpid(link.child, &link.status, options)) < 0 && errno == EINTR) {
  }
  if (got == 0) return false;
  if (got < 0) link.status = 0;  // nothing to wait for: taken as a clean exit
  link.child = -1;
  CloseFd(link.exit_fd);
  return true;
}

// Ends the command (a process group of its own, so whatever it started goes
// too): SIGTERM, and SIGKILL if it is still there a second later.
void EndCommand(PrinterLink& link) {
  if (link.child <= 0) return;
  link.ended_by_us = true;
  kill(-link.child, SIGTERM);
  for (int waited = 0; waited < kTerminateGraceMs; waited += kCommandPollMs) {
    if (Reap(link, WNOHANG)) return;
    SleepMs(kCommandPollMs);
  }
  kill(-link.child, SIGKILL);
  Reap(link, 0);
}

// The ending signal that wake reports, or 0.
int EndingSignal(const PrinterWake& wake) {
  return wake.ending_signal != nullptr ? wake.ending_signal() : 0;
}

// An ending signal stops the job where it stands: the command is ended, and
// the stack unwinds as it does from a key wait.
void EndIfTold(PrinterLink& link, const PrinterWake& wake) {
  if (int sig = EndingSignal(wake)) {
    EndCommand(link);
    link.pending.clear();  // the job is over: what it had not sent goes with it
    throw EndSignal{sig};
  }
}

enum class CommandWait { kWritable, kExited, kTimedOut };

// Waits, until the deadline, for room in the command's input (with POLLOUT
// as events) or for the command to exit, reading its standard error meanwhile.
CommandWait AwaitCommand(PrinterLink& link, short events, SteadyClock::time_point deadline,
                         const PrinterWake& wake, CommandReport& report) {
  const bool watch_wake = wake.ending_signal != nullptr && wake.fd >= 0;
  for (;;) {
    EndIfTold(link, wake);
    if (Reap(link, WNOHANG)) return CommandWait::kExited;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) return CommandWait::kTimedOut;
    int timeout = static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
    if (link.exit_fd < 0) timeout = std::min(timeout, kCommandPollMs);
    pollfd fds[] = {{events != 0 ? link.fd : -1, events, 0},
                    {link.error_fd, POLLIN, 0},
                    {link.exit_fd, POLLIN, 0},
                    {watch_wake ? wake.fd : -1, POLLIN, 0}};
    if (poll(fds, std::size(fds), timeout) <= 0) continue;  // a signal, or time to look again
    if (fds[3].revents != 0) {
      char sink[64];
      [[maybe_unused]] ssize_t n = read(wake.fd, sink, sizeof sink);
    }
    if (fds[1].revents != 0) DrainErrors(link, report);
    if (fds[0].revents != 0) return CommandWait::kWritable;
  }
}

// What the command left in its input.
size_t Unread(const PrinterLink& link) {
  int unread = 0;
  if (link.input_copy < 0 || ioctl(link.input_copy, FIONREAD, &unread) != 0) return 0;
  return static_cast<size_t>(std::max(unread, 0));
}

std::string LimitWords(int ms) {
  if (ms % 1000 != 0) return std::to_string(ms) + " ms";
  return ms == 1000 ? "1 second" : std::to_string(ms / 1000) + " seconds";
}

int OpenCondition(int error) {
  // The parallel-port driver reports the printer's state when it is opened.
  if (error == ENOSPC) return kPrinterOutOfPaper;
  if (error == EIO) return kPrinterFault;
  return kDeviceUnavailable;
}

int WriteCondition(int error) { return error == ENOSPC ? kPrinterOutOfPaper : kPrinterFault; }

// Writes all of bytes. Returns how many went out; error is 0 when that is
// all of them, and EINTR when an ending signal cut short a write that blocked
// (a device, a FIFO nobody reads).
size_t WriteAll(int fd, std::string_view bytes, int& error, const PrinterWake& wake = {}) {
  size_t done = 0;
  error = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    const int write_error = n < 0 ? errno : 0;
    if (n > 0) done += static_cast<size_t>(n);
    // A signal that cut a write short after some bytes shows only as a short
    // count, and the next write would block again.
    const bool cut_short = write_error == EINTR || (n > 0 && done < bytes.size());
    if (cut_short && EndingSignal(wake) != 0) {
      error = EINTR;
      break;
    }
    if (n > 0 || write_error == EINTR) continue;
    error = n < 0 ? write_error : EIO;
    break;
  }
  return done;
}

void HoldBackSigpipe(PrinterLink& link) {
  sigset_t sigpipe, pending;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &sigpipe, &link.mask_before);
  sigpending(&pending);
  link.sigpipe_was_pending = sigismember(&pending, SIGPIPE);
  link.holds_sigpipe = true;
}

// Takes the SIGPIPE our writes raised, not one that was already waiting, and
// puts the mask back.
void ReleaseSigpipe(PrinterLink& link) {
  if (!link.holds_sigpipe) return;
  link.holds_sigpipe = false;
  if (link.met_broken_pipe && !link.sigpipe_was_pending) {
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    timespec no_wait{};
    while (sigtimedwait(&sigpipe, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &link.mask_before, nullptr);
}

// Puts bytes into the command's input as it takes them. A command that takes
// no byte for its time limit is ended; one that exits first has failed, as
// the rest of its job would never be read. Either is told once, here.
size_t WriteToCommand(PrinterLink& link, std::string_view bytes, const PrinterWake& wake,
                      CommandReport& report, int& error) {
  error = 0;
  if (link.fd < 0 || link.ended_by_us || link.failure_told) {
    error = EPIPE;  // nothing takes the job any more
    return 0;
  }
  size_t done = 0;
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(link.wait_limit_ms);
  while (done < bytes.size()) {
    const ssize_t n = write(link.fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      link.offered += static_cast<size_t>(n);
      deadline = SteadyClock::now() + std::chrono::milliseconds(link.wait_limit_ms);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) {
      error = n < 0 ? errno : EIO;
      return done;
    }
    const CommandWait waited = AwaitCommand(link, POLLOUT, deadline, wake, report);
    if (waited == CommandWait::kWritable) continue;
    if (waited == CommandWait::kTimedOut) {
      EndCommand(link);
      report.failure = "the print command took no bytes for " + LimitWords(link.wait_limit_ms);
    } else {
      DrainErrors(link, report);
      report.failure = "the print command ended after taking " +
                       std::to_string(link.offered - Unread(link)) + " bytes";
    }
    link.failure_told = true;
    error = EPIPE;
    return done;
  }
  return done;
}

// A job's title as a command is given it: UTF-8, control bytes as "?".
std::string TitleText(std::string_view title) {
  std::string text;
  for (unsigned char byte : MaskControlBytes(title)) {
    if (byte < 128) {
      text += static_cast<char>(byte);
    } else {
      text += Cp437ToUtf8(byte);
    }
  }
  return text;
}

// Our environment for the command, with the job's title, or without the
// variable when the job has none, so that it only ever tells of this job.
std::vector<std::string> CommandEnvironment(std::string_view title) {
  const std::string prefix = std::string(kJobTitleVariable) + "=";
  std::vector<std::string> settings;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(prefix)) settings.emplace_back(*entry);
  }
  if (!title.empty()) settings.push_back(prefix + TitleText(title));
  return settings;
}

constexpr std::string_view kBlanks = " \t";

// What the shell takes as itself inside a word, whatever comes next.
bool IsPlainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_./,:+@%=-").find(c) != std::string_view::npos;
}

// Where "-t TITLE" goes in a command that is lp alone: just after the lp (or
// a path ending in /lp). Only for words of plain characters, so that no shell
// syntax could put the title anywhere else, and only when no option word
// holds a t: lp reads -t, and any letter run such as -st, as a title of its
// own. npos for every other command.
std::size_t LpTitlePlace(std::string_view command) {
  for (char c : command) {
    if (!IsPlainCharacter(c) && kBlanks.find(c) == kBlanks.npos) return command.npos;
  }
  std::size_t at = command.find_first_not_of(kBlanks);
  if (at == command.npos) return command.npos;
  const std::size_t place = std::min(command.find_first_of(kBlanks, at), command.size());
  const std::string_view program = command.substr(at, place - at);
  if (program != "lp" && !program.ends_with("/lp")) return command.npos;
  for (at = place; (at = command.find_first_not_of(kBlanks, at)) != command.npos;) {
    const std::size_t end = std::min(command.find_first_of(kBlanks, at), command.size());
    const std::string_view word = command.substr(at, end - at);
    if (word.size() > 1 && word[0] == '-' && word.find('t') != word.npos) return command.npos;
    at = end;
  }
  return place;
}

// The shell reads the title only as the value of its variable, inside double
// quotes: one word, never expanded further.
std::string ShellText(std::string_view command, std::string_view title) {
  std::string text(command);
  if (title.empty()) return text;
  if (const std::size_t place = LpTitlePlace(command); place != command.npos) {
    text.insert(place, std::string(" -t \"$") + kJobTitleVariable + "\"");
  }
  return text;
}

// The command's output goes to /dev/null and its standard error to us: both
// would land on the text screen. It runs in a process group of its own, so
// that ending it ends whatever it started too, and keys such as Ctrl+C reach
// only us.
int StartCommand(const std::string& command, std::string_view title, int wait_limit_ms,
                 std::unique_ptr<PrinterLink>& link) {
  int input[2];
  int errors[2];
  if (pipe2(input, O_CLOEXEC) != 0) return kDeviceUnavailable;
  if (pipe2(errors, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return kDeviceUnavailable;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, sigpipe;
  sigemptyset(&none);
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &sigpipe);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::string shell_command = ShellText(command, title);
  char sh[] = "sh";
  char dash_c[] = "-c";
  char* argv[] = {sh, dash_c, shell_command.data(), nullptr};
  std::vector<std::string> settings = CommandEnvironment(title);
  std::vector<char*> envp;
  envp.reserve(settings.size() + 1);
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(errors[1]);
  if (rc != 0) {
    close(input[0]);
    close(input[1]);
    close(errors[0]);
    return kDeviceUnavailable;
  }
  link = std::make_unique<PrinterLink>();
  link->command = true;
  link->fd = input[1];
  link->input_copy = input[0];
  link->error_fd = errors[0];
  fcntl(link->fd, F_SETFL, fcntl(link->fd, F_GETFL) | O_NONBLOCK);
  fcntl(link->error_fd, F_SETFL, fcntl(link->error_fd, F_GETFL) | O_NONBLOCK);
#ifdef SYS_pidfd_open
  link->exit_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (link->exit_fd < 0) link->exit_fd = -1;
#endif
  link->child = pid;
  link->wait_limit_ms = wait_limit_ms;
  return 0;
}

// Ends the command's input and waits for it, within its time limit. It has
// failed when it did not exit 0, or left part of its job unread, unless a
// write already said so.
int FinishCommand(PrinterLink& link, const PrinterWake& wake, CommandReport& report) {
  CloseFd(link.fd);
  bool timed_out = false;
  if (link.child > 0) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(link.wait_limit_ms);
    if (AwaitCommand(link, 0, deadline, wake, report) == CommandWait::kTimedOut) {
      EndCommand(link);
      timed_out = true;
    }
  }
  DrainErrors(link, report);
  const size_t unread = Unread(link);
  CloseFd(link.input_copy);
  CloseFd(link.error_fd);
  if (link.failure_told) return 0;
  if (timed_out) {
    report.failure = "the print command was still running " + LimitWords(link.wait_limit_ms) +
                     " after the end of its job";
    return kPrinterFault;
  }
  if (link.ended_by_us) return kPrinterFault;
  if (unread > 0) {
    report.failure = "the print command took " + std::to_string(link.offered - unread) + " of " +
                     std::to_string(link.offered) + " bytes";
    return kPrinterFault;
  }
  return WIFEXITED(link.status) && WEXITSTATUS(link.status) == 0 ? 0 : kPrinterFault;
}

}  // namespace

PrinterLink::~PrinterLink() {
  CloseFd(fd);
  if (child > 0) {
    CommandReport ignored;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(wait_limit_ms);
    if (AwaitCommand(*this, 0, deadline, {}, ignored) == CommandWait::kTimedOut) {
      EndCommand(*this);
    }
  }
  CloseFd(input_copy);
  CloseFd(error_fd);
  CloseFd(exit_fd);
  ReleaseSigpipe(*this);
}

namespace {

int OpenRawPath(const std::string& path, std::unique_ptr<PrinterLink>& link) {
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISCHR(st.st_mode)) {
    // a device: written as it is
  } else if (exists && S_ISFIFO(st.st_mode)) {
    flags |= O_NONBLOCK;  // no reader: ENXIO at once instead of hanging the screen
  } else if (!exists && path.starts_with("/dev/")) {
    return kDeviceUnavailable;  // a printer that is not plugged in; make no file for it
  } else {
    flags |= O_APPEND | O_CREAT;
  }
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return OpenCondition(errno);
  if (flags & O_NONBLOCK) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  link = std::make_unique<PrinterLink>();
  link->fd = fd;
  // What was opened, whatever stood there when it was looked at: only a pipe
  // or a socket can raise SIGPIPE.
  if (fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    HoldBackSigpipe(*link);
  }
  return 0;
}

// Beyond this many bytes waiting, they go without waiting for a line end; in
// a job in bulk, only beyond the larger count.
constexpr size_t kPendingLimit = 4096;
constexpr size_t kBulkPendingLimit = 64 * 1024;

// Writes what is pending; on a failure keeps what was not taken, and notes
// how much of it is the current piece's (its last piece_tail bytes).
int FlushPending(PrinterLink& link, std::string_view piece, size_t piece_tail,
                 const PrinterWake& wake, CommandReport& report) {
  if (link.pending.empty()) return 0;
  int error = 0;
  const size_t done = link.command ? WriteToCommand(link, link.pending, wake, report, error)
                                   : WriteAll(link.fd, link.pending, error, wake);
  link.pending.erase(0, done);
  if (error == EINTR) EndIfTold(link, wake);
  if (error == 0) {
    link.proven = true;
    return 0;
  }
  if (error == EPIPE) link.met_broken_pipe = true;
  link.proven = false;
  link.failed = true;
  link.failed_piece = piece;
  link.failed_tail = std::min(piece_tail, link.pending.size());
  return WriteCondition(error);
}

// A piece that failed and is not being sent again is dropped: what it had
// not written goes, what earlier pieces had not stays.
void DropFailedPiece(PrinterLink& link) {
  if (!link.failed) return;
  link.pending.resize(link.pending.size() - link.failed_tail);
  link.failed = false;
  link.failed_piece.clear();
  link.failed_tail = 0;
}

int WriteToLink(PrinterLink& link, std::string_view bytes, JobPace pace, const PrinterWake& wake,
                CommandReport& report) {
  // A device may block for as long as its printer is stalled: an ending
  // signal stops the job before a piece, and during one.
  if (!link.command) EndIfTold(link, wake);
  size_t tail = bytes.size();
  if (link.failed && bytes == link.failed_piece) {
    tail = link.failed_tail;  // the retry: its rest is still pending
    link.failed = false;
  } else {
    DropFailedPiece(link);
    link.pending.append(bytes);
  }
  if (pace == JobPace::kInBulk) {
    if (link.proven && link.pending.size() < kBulkPendingLimit) return 0;
    return FlushPending(link, bytes, tail, wake, report);
  }
  const bool line_end = bytes.find_first_of("\n\f") != std::string_view::npos;
  if (link.proven && !line_end && link.pending.size() < kPendingLimit) return 0;
  return FlushPending(link, bytes, tail, wake, report);
}

// TALLYPAD-yyyy-mm-dd-hhmmss, from the clock's mm-dd-yyyy and hh:mm:ss.
std::string JobName(const ClockReading& start) {
  const std::string& date = start.date_text;
  const std::string& time = start.time_text;
  if (date.size() != 10 || time.size() != 8) return "TALLYPAD";
  return "TALLYPAD-" + date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "-" +
         time.substr(0, 2) + time.substr(3, 2) + time.substr(6, 2);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Claims the first free name with O_EXCL, so an existing file is never replaced.
int SavePdf(const std::string& folder, const std::string& name, std::string_view pdf,
            std::string& saved) {
  const std::string prefix = folder.ends_with('/') ? folder + name : folder + "/" + name;
  std::string path;
  int fd = -1;
  for (int n = 1; fd < 0; ++n) {
    path = prefix + (n == 1 ? "" : "-" + std::to_string(n)) + ".pdf";
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      return errno == ENOENT || errno == ENOTDIR ? kDeviceUnavailable : kPrinterFault;
    }
  }
  int error = 0;
  WriteAll(fd, pdf, error);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(path.c_str());  // a retry writes it whole
    return kPrinterFault;
  }
  saved = path;
  return 0;
}

int PipePdf(Printer& printer, std::string_view pdf) {
  printer.command = {};  // each try tells its own story
  std::unique_ptr<PrinterLink> link;
  if (int condition =
          StartCommand(printer.where, printer.job_title, printer.command_wait_ms, link)) {
    return condition;
  }
  int error = 0;
  WriteToCommand(*link, pdf, printer.wake, printer.command, error);
  int condition = FinishCommand(*link, printer.wake, printer.command);
  return error != 0 ? kPrinterFault : condition;
}

bool IsPdf(const Printer& printer) {
  return printer.target == PrinterTarget::kPdfFolder ||
         printer.target == PrinterTarget::kPdfCommand;
}

void DropFailedJob(Printer& printer) {
  if (!printer.end_failed) return;
  printer.end_failed = false;
  printer.in_job = false;
  printer.job_bytes.clear();
  printer.job_notes.clear();
  printer.job_title.clear();
  printer.link.reset();
}

int StartJob(Printer& printer, std::string_view title, JobPace pace) {
  printer.command = {};
  printer.job_title = title;
  switch (printer.target) {
    case PrinterTarget::kUnusable:
      return kDeviceUnavailable;
    case PrinterTarget::kPdfFolder:
      if (!printer.refused_paper.empty() || !IsFolder(printer.where)) return kDeviceUnavailable;
      break;
    case PrinterTarget::kPdfCommand:
      if (!printer.refused_paper.empty()) return kDeviceUnavailable;
      break;
    case PrinterTarget::kRawPath:
      if (int condition = OpenRawPath(printer.where, printer.link)) return condition;
      break;
    case PrinterTarget::kRawCommand:
      if (int condition = StartCommand(printer.where, printer.job_title, printer.command_wait_ms,
                                       printer.link)) {
        return condition;
      }
      break;
  }
  if (IsPdf(printer)) {
    printer.job_bytes.clear();
    printer.job_notes.clear();
    printer.job_start = printer.clock->Read();
    printer.job_name = JobName(printer.job_start);
    printer.column = 1;
  }
  printer.pace = pace;
  printer.in_job = true;
  return 0;
}

// 0, or the condition of an injected fault that this operation meets.
int Injected(Printer& printer) {
  int condition = 0;
  for (PrinterFault& fault : printer.faults) {
    ++fault.seen;
    if (condition == 0 && fault.seen >= fault.nth && fault.seen < fault.nth + fault.times) {
      condition = fault.condition;
    }
  }
  return condition;
}

// Everything a piece needs before it is sent: the injected fault, a job.
int ReadyForPiece(Printer& printer) {
  if (int fault = Injected(printer)) return fault;
  DropFailedJob(printer);
  if (!printer.in_job) return StartJob(printer, {}, JobPace::kLineByLine);
  return 0;
}

int SendPiece(Printer& printer, std::string_view bytes) {
  if (printer.link) {
    if (int condition =
            WriteToLink(*printer.link, bytes, printer.pace, printer.wake, printer.command)) {
      return condition;
    }
  } else {
    printer.job_bytes.append(bytes);
  }
  for (unsigned char byte : bytes) {
    if (byte == '\r' || byte == '\n' || byte == '\f') {
      printer.column = 1;
    } else if (byte >= 32 && byte != 127) {
      ++printer.column;
    }
  }
  return 0;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == text.npos; }

}  // namespace

Printer::Printer() = default;
Printer::Printer(Printer&&) noexcept = default;
Printer& Printer::operator=(Printer&&) noexcept = default;
Printer::~Printer() = default;

Printer MakePrinter(std::string_view setting, std::string_view paper, Clock& clock) {
  Printer printer;
  printer.clock = &clock;
  if (!paper.empty()) {
    if (std::optional<PaperSize> size = AcceptedPaper(paper)) {
      printer.paper = *size;
    } else {
      printer.refused_paper = paper;
    }
  }
  std::string_view rest = setting;
  const bool pdf = rest.starts_with("pdf:");
  if (pdf) rest.remove_prefix(4);
  if (rest.starts_with('|')) {
    rest.remove_prefix(1);
    printer.target = IsBlank(rest) ? PrinterTarget::kUnusable
                     : pdf         ? PrinterTarget::kPdfCommand
                                   : PrinterTarget::kRawCommand;
    printer.where = rest;
  } else if (pdf || rest.empty()) {
    printer.target = PrinterTarget::kPdfFolder;
    printer.where = rest.empty() ? "." : std::string(rest);
  } else {
    printer.target = PrinterTarget::kRawPath;
    printer.where = rest;
  }
  return printer;
}

Printer PrinterFromEnvironment(Clock& clock) {
  const char* setting = std::getenv("TALLYPAD_PRINTER");
  const char* own_paper = std::getenv("TALLYPAD_PAPER");
  const std::string paper = own_paper && *own_paper ? std::string(own_paper) : SystemPaperName();
  return MakePrinter(setting ? setting : "", paper, clock);
}

std::optional<std::string> PaperRefusal(const Printer& printer, std::size_t max_length) {
  if (printer.refused_paper.empty() || !IsPdf(printer)) return std::nullopt;
  // Cut only to fit a row of the screen; in full for a line on a terminal.
  constexpr std::size_t kShortValue = 12;
  std::string value = MaskControlBytes(printer.refused_paper);
  if (max_length != std::string::npos && value.size() > kShortValue) {
    value = value.substr(0, kShortValue - 3) + "...";
  }
  std::string text = "paper '" + value + "' not accepted: use ";
  const std::vector<std::string> names = AcceptedPaperNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string separator = i == 0 ? "" : ", ";
    const bool last = i + 1 == names.size();
    // Room for this name, and for the ", ..." that tells of the rest.
    const std::size_t after = text.size() + separator.size() + names[i].size() + (last ? 0 : 5);
    if (max_length != std::string::npos && after > max_length) {
      text += i == 0 ? "..." : ", ...";
      break;
    }
    text += separator + names[i];
  }
  return text;
}

int BeginJob(Printer& printer, std::string_view title, JobPace pace) {
  if (int fault = Injected(printer)) return fault;
  DropFailedJob(printer);
  if (printer.in_job) return 0;  // a job opened by an earlier write goes on, untitled
  return StartJob(printer, title, pace);
}

int EndJob(Printer& printer) {
  printer.made_file.clear();
  // With no job open there is nothing to end, and nothing to fail.
  if (!printer.in_job) return 0;
  if (int fault = Injected(printer)) return fault;
  int condition = 0;
  if (IsPdf(printer)) {
    std::optional<std::string> pdf =
        RenderPdf(printer.job_bytes, printer.paper, {printer.job_title, printer.job_start},
                  printer.job_notes);
    if (!pdf) {
      condition = kPrinterFault;
    } else if (!pdf->empty()) {
      condition = printer.target == PrinterTarget::kPdfFolder
                      ? SavePdf(printer.where, printer.job_name, *pdf, printer.made_file)
                      : PipePdf(printer, *pdf);
    }
    if (condition != 0) {
      printer.end_failed = true;  // the text is kept for another try
      return condition;
    }
  } else if (printer.link) {
    PrinterLink& link = *printer.link;
    DropFailedPiece(link);
    const int flushed = FlushPending(link, {}, 0, printer.wake, printer.command);
    if (link.command) {
      // A command that did not take the rest is over: a retry would meet it gone.
      condition = FinishCommand(link, printer.wake, printer.command);
      if (flushed != 0) condition = flushed;
    } else if (flushed != 0) {
      printer.end_failed = true;  // the rest is kept for another try
      return flushed;
    } else if (close(link.fd) != 0) {
      condition = WriteCondition(errno);
    }
    link.fd = -1;
  }
  printer.link.reset();
  printer.in_job = false;
  printer.end_failed = false;
  printer.job_bytes.clear();
  printer.job_notes.clear();
  printer.job_title.clear();
  return condition;
}

int PrinterWrite(Printer& printer, std::string_view bytes) {
  if (int condition = ReadyForPiece(printer)) return condition;
  return SendPiece(printer, bytes);
}

int PrinterEndLine(Printer& printer) { return PrinterWrite(printer, "\r\n"); }

int PrinterTab(Printer& printer, int column) {
  if (int condition = ReadyForPiece(printer)) return condition;
  column = std::max(column, 1);
  std::string piece;
  if (printer.column > column) {
    piece = "\r\n";
    piece.append(column - 1, ' ');
  } else {
    piece.assign(column - printer.column, ' ');
  }
  return SendPiece(printer, piece);
}

namespace {

int AddNote(Printer& printer, std::variant<LineLabel, ColumnHead> what) {
  if (!IsPdf(printer)) return kDeviceUnavailable;
  if (int condition = ReadyForPiece(printer)) return condition;
  printer.job_notes.push_back({printer.job_bytes.size(), std::move(what)});
  return 0;
}

}  // namespace

int PrinterLineLabel(Printer& printer, std::string_view text) {
  return AddNote(printer, LineLabel{std::string(text)});
}

int PrinterColumnHead(Printer& printer, double column, std::string_view text) {
  return AddNote(printer, ColumnHead{column, std::string(text)});
}

int PrinterColumn(const Printer& printer) { return printer.column; }

bool IsRawPrinter(const Printer& printer) {
  return printer.target == PrinterTarget::kRawPath || printer.target == PrinterTarget::kRawCommand;
}

const std::string& MadeFile(const Printer& printer) { return printer.made_file; }

std::string CommandMessage(const Printer& printer) {
  std::string last;
  std::string line;
  auto end_line = [&] {
    if (std::string text = TrimBlanks(line); !text.empty()) last = std::move(text);
    line.clear();
  };
  for (unsigned char byte : printer.command.error_tail) {
    if (byte == '\n' || byte == '\r') {
      end_line();
    } else if (byte == '\t') {
      line += ' ';
    } else if (byte >= 32 && byte != 127) {
      line += static_cast<char>(byte);
    }
  }
  end_line();
  return last;
}

const std::string& CommandFailure(const Printer& printer) { return printer.command.failure; }

}  // namespace tally

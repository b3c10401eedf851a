#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <limits>
#include <vector>

#include "console/backend.hpp"
#include "console/printer/printer_link.hpp"
#include "console/text/cp437.hpp"

namespace tally {

using enum Condition;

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

}  // namespace

int EndingSignal(const PrinterWake& wake) {
  return wake.ending_signal != nullptr ? wake.ending_signal() : 0;
}

void EndIfTold(PrinterLink& link, const PrinterWake& wake) {
  if (int sig = EndingSignal(wake)) {
    EndCommand(link);
    link.pending.clear();  // the job is over: what it had not sent goes with it
    throw EndSignal{sig};
  }
}

namespace {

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

}  // namespace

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

namespace {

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

// Runs /bin/sh -c shell_command with its input from input, its output to
// /dev/null and its standard error to errors, in a process group of its own,
// with no signal blocked and SIGPIPE back at its default action. 0, or
// posix_spawn's error.
int SpawnShell(std::string shell_command, std::string_view title, int input, int errors,
               pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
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

  char sh[] = "sh";
  char dash_c[] = "-c";
  char* argv[] = {sh, dash_c, shell_command.data(), nullptr};
  std::vector<std::string> settings = CommandEnvironment(title);
  std::vector<char*> envp;
  envp.reserve(settings.size() + 1);
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return rc;
}

}  // namespace

Condition StartCommand(const std::string& command, std::string_view title, int wait_limit_ms,
                       std::unique_ptr<PrinterLink>& link) {
  int input[2];
  int errors[2];
  if (pipe2(input, O_CLOEXEC) != 0) return kDeviceUnavailable;
  if (pipe2(errors, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return kDeviceUnavailable;
  }

  pid_t pid = -1;
  const int rc = SpawnShell(ShellText(command, title), title, input[0], errors[1], pid);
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
  return kNone;
}

Condition FinishCommand(PrinterLink& link, const PrinterWake& wake, CommandReport& report) {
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
  if (link.failure_told) return kNone;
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
  return WIFEXITED(link.status) && WEXITSTATUS(link.status) == 0 ? kNone : kPrinterFault;
}

void CloseLink(PrinterLink& link) {
  CloseFd(link.fd);
  if (link.child > 0) {
    CommandReport ignored;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(link.wait_limit_ms);
    if (AwaitCommand(link, 0, deadline, {}, ignored) == CommandWait::kTimedOut) {
      EndCommand(link);
    }
  }
  CloseFd(link.input_copy);
  CloseFd(link.error_fd);
  CloseFd(link.exit_fd);
  ReleaseSigpipe(link);
}

// Only a link that CloseLink did not close has anything left to do here, and
// nothing that lets a link go may wait: a command still running is ended at
// once, whatever it started with it.
PrinterLink::~PrinterLink() {
  CloseFd(fd);
  if (child > 0) {
    kill(-child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  CloseFd(input_copy);
  CloseFd(error_fd);
  CloseFd(exit_fd);
  ReleaseSigpipe(*this);
}

}  // namespace tally

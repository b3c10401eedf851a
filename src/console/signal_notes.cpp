/*
 * Turns signals into flags and a byte in a pipe, so that the real work happens in ordinary code
 * and not inside a handler. NoteSignal sets a flag and writes the byte; a waiter polls WakeFd,
 * empties it with DrainWake and then reads the flags. Crash signals are the exception: their
 * handler restores the terminal itself and lets the process die. The set-up functions save the
 * dispositions they replace for their counterparts to put back.
 */
#include "console/signal_notes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tally {
namespace {

int g_wake_read = -1;
int g_wake_write = -1;

volatile std::sig_atomic_t g_ending_signal = 0;
volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_continued = 0;

struct SavedAction {
  struct sigaction action;
  bool replaced = false;
};
std::array<SavedAction, kEndingSignals.size()> g_before_notes{};

constexpr std::array<int, 5> kCrashSignals{SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::array<int, 2> kNotedSignals{SIGTSTP, SIGCONT};

// What a run on the terminal replaced, to be put back when it ends.
struct SavedTerminalAction {
  int signal;
  struct sigaction action;
  bool replaced;
};
// Twelve slots: 4 ending, 5 crash and 2 noted signals fill 0 to 10 in order of installation, and
// the last is kept for SIGWINCH.
std::array<SavedTerminalAction,
           kEndingSignals.size() + kCrashSignals.size() + kNotedSignals.size() + 1>
    g_saved_actions{};
struct sigaction g_curses_resize {};
// Set before the crash handlers are, and only read by them.
void (*g_restore_at_crash)() = nullptr;

void SetDisposition(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

extern "C" void OnCrashSignal(int sig) {
  int saved_errno = errno;
  if (g_restore_at_crash != nullptr) g_restore_at_crash();
  // Die of the same signal, so the parent sees the real cause: it stays
  // blocked until this handler returns, then takes its default action.
  SetDisposition(sig, SIG_DFL);
  raise(sig);
  errno = saved_errno;
}

extern "C" void OnResize(int sig) {
  int saved_errno = errno;
  // A handler set with SA_SIGINFO takes three arguments and cannot be called through sa_handler,
  // and SIG_DFL and SIG_IGN are no functions to call.
  if ((g_curses_resize.sa_flags & SA_SIGINFO) == 0 && g_curses_resize.sa_handler != SIG_DFL &&
      g_curses_resize.sa_handler != SIG_IGN) {
    g_curses_resize.sa_handler(sig);
  }
  WakeAfterSignal();
  errno = saved_errno;
}

// Needed though it does nothing: an ignored SIGALRM would not interrupt the blocking call, and the
// default action would end the process.
void WakeWaiter(int) {}

}  // namespace

void PrepareSignalWake() {
  if (g_wake_read >= 0) return;
  int fds[2];
  // Non-blocking at both ends: a handler must not hang on a full pipe, and DrainWake relies on a
  // failed read to stop once it is empty.
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    g_wake_read = fds[0];
    g_wake_write = fds[1];
  }
}

void WakeAfterSignal() {
  if (g_wake_write < 0) return;
  char byte = 1;
  // A full pipe already wakes the wait.
  [[maybe_unused]] ssize_t n = write(g_wake_write, &byte, 1);
}

void NoteSignal(int sig) {
  int saved_errno = errno;
  if (sig == SIGTSTP) {
    g_stop_requested = 1;
  } else if (sig == SIGCONT) {
    g_continued = 1;
  } else if (g_ending_signal == 0) {
    g_ending_signal = sig;
  }
  WakeAfterSignal();
  errno = saved_errno;
}

int WakeFd() { return g_wake_read; }

// Drain before reading the flags: a signal that comes in between then leaves its byte, and the
// next poll returns at once. In the other order that byte could be lost and the wait sleep on.
void DrainWake() {
  char buffer[64];
  while (g_wake_read >= 0 && read(g_wake_read, buffer, sizeof buffer) > 0) {
  }
}

int PendingEndingSignal() { return g_ending_signal; }

bool TakeStopRequest() {
  if (!g_stop_requested) return false;
  g_stop_requested = 0;
  return true;
}

bool TakeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

void NoteEndingSignals() {
  PrepareSignalWake();
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    SavedAction& saved = g_before_notes[i];
    saved.replaced = false;
    if (sigaction(kEndingSignals[i], nullptr, &saved.action) != 0) continue;
    if (saved.action.sa_handler == SIG_IGN) continue;
    // Without SA_RESTART: a write blocked on a device returns, and sees the note.
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    saved.replaced = sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void StopNotingEndingSignals() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    SavedAction& saved = g_before_notes[i];
    if (saved.replaced) sigaction(kEndingSignals[i], &saved.action, nullptr);
    saved.replaced = false;
  }
}

void HandleSignalsOnTerminal(void (*restore_at_crash)()) {
  g_restore_at_crash = restore_at_crash;
  std::size_t slot = 0;
  auto install = [&](int sig, void (*handler)(int)) {
    SavedTerminalAction& saved = g_saved_actions[slot++];
    saved.signal = sig;
    saved.replaced = false;
    if (sigaction(sig, nullptr, &saved.action) != 0) return;
    if (saved.action.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Holds crash signals back while a handler runs, so that one crash handler is not entered on
    // top of another.
    for (int blocked : kCrashSignals) sigaddset(&action.sa_mask, blocked);
    saved.replaced = sigaction(sig, &action, nullptr) == 0;
  };
  // The key wait acts on the notes: ending needs the stack unwound, stopping
  // and continuing need curses calls.
  for (int sig : kEndingSignals) install(sig, NoteSignal);
  for (int sig : kCrashSignals) install(sig, OnCrashSignal);
  for (int sig : kNotedSignals) install(sig, NoteSignal);
}

void ChainResizeHandler() {
  SavedTerminalAction& saved = g_saved_actions.back();
  saved.signal = SIGWINCH;
  saved.replaced = false;
  if (sigaction(SIGWINCH, nullptr, &g_curses_resize) != 0) return;
  saved.action = g_curses_resize;
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  saved.replaced = sigaction(SIGWINCH, &action, nullptr) == 0;
}

void RestoreSignalHandlers() {
  for (SavedTerminalAction& saved : g_saved_actions) {
    if (saved.replaced) sigaction(saved.signal, &saved.action, nullptr);
    saved.replaced = false;
  }
}

void StopForSignal() {
  // While NoteSignal is installed, raise would only set the flag again and the process would not
  // stop.
  SetDisposition(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until continued
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int blocked : kCrashSignals) sigaddset(&action.sa_mask, blocked);
  sigaction(SIGTSTP, &action, nullptr);
}

WaitTimer ArmWaitTimer(int tick_ms) {
  WaitTimer timer;
  struct sigaction wake {};
  wake.sa_handler = WakeWaiter;  // no SA_RESTART: the blocking call returns EINTR
  sigemptyset(&wake.sa_mask);
  // The handler goes in before the timer starts, or an early tick would meet the old action, by
  // default the end of the process.
  sigaction(SIGALRM, &wake, &timer.previous_action);
  // 250 ms gives 250000 us. tick_ms must be from 1 to 999: setitimer rejects a microsecond part of
  // a million or more, and zero arms no timer.
  const suseconds_t tick_us = static_cast<suseconds_t>(tick_ms) * 1000;
  const itimerval tick{{0, tick_us}, {0, tick_us}};
  setitimer(ITIMER_REAL, &tick, &timer.previous_timer);
  return timer;
}

void DisarmWaitTimer(const WaitTimer& timer) {
  // The timer goes back first, so that no tick of ours reaches the old action.
  setitimer(ITIMER_REAL, &timer.previous_timer, nullptr);
  sigaction(SIGALRM, &timer.previous_action, nullptr);
}

}  // namespace tally

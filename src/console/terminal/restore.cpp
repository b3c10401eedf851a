#include "console/terminal/restore.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/signal_notes.hpp"
#include "console/terminal/terminal.hpp"

// Last, and without its function-like macros, as in the backend.
// clang-format off
#define NCURSES_NOMACROS 1
#include <curses.h>
// clang-format on

namespace tally {
namespace {

// What the signal handlers may touch: set up before curses starts, read-only
// while it runs. The flag says whether curses holds the terminal right now;
// whoever clears it first does the restoring.
std::atomic<bool> g_taken{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int g_in_fd = -1;
int g_out_fd = -1;
termios g_saved_modes{};
bool g_have_saved_modes = false;
// Undoes our terminal set-up without curses: cancel a half-sent sequence, then
// the terminfo strings for plain attributes, colours, cursor, keypad and screen.
char g_reset[512];
std::size_t g_reset_length = 0;

constexpr std::array<int, 5> kCrashSignals{SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::array<int, 2> kNotedSignals{SIGTSTP, SIGCONT};

struct SavedAction {
  int signal;
  struct sigaction action;
  bool replaced;
};
std::array<SavedAction, kEndingSignals.size() + kCrashSignals.size() + kNotedSignals.size() + 1>
    g_saved_actions{};
struct sigaction g_curses_resize {};

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Only async-signal-safe calls: write, tcsetattr and tcflush.
void EmergencyRestore() {
  if (!g_taken.exchange(false)) return;
  WriteAll(g_out_fd, g_reset, g_reset_length);
  if (g_have_saved_modes) tcsetattr(g_out_fd, TCSANOW, &g_saved_modes);
  tcflush(g_in_fd, TCIFLUSH);
}

void SetDisposition(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

extern "C" void OnCrashSignal(int sig) {
  int saved_errno = errno;
  EmergencyRestore();
  // Die of the same signal, so the parent sees the real cause: it stays
  // blocked until this handler returns, then takes its default action.
  SetDisposition(sig, SIG_DFL);
  raise(sig);
  errno = saved_errno;
}

extern "C" void OnResize(int sig) {
  int saved_errno = errno;
  if ((g_curses_resize.sa_flags & SA_SIGINFO) == 0 && g_curses_resize.sa_handler != SIG_DFL &&
      g_curses_resize.sa_handler != SIG_IGN) {
    g_curses_resize.sa_handler(sig);
  }
  WakeAfterSignal();
  errno = saved_errno;
}

}  // namespace

void PrepareRestore(int in_fd, int out_fd) {
  g_in_fd = in_fd;
  g_out_fd = out_fd;
  g_have_saved_modes = tcgetattr(out_fd, &g_saved_modes) == 0;
  PrepareSignalWake();
}

void SetEmergencyReset(std::string_view reset) {
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
}

void MarkTerminalTaken() { g_taken = true; }

bool TerminalTaken() { return g_taken; }

bool LendTerminal() {
  bool had = g_taken.exchange(false);
  if (had) endwin();
  return had;
}

void RestoreTerminal() {
  if (!g_taken.exchange(false)) return;
  endwin();
  // Keys typed during the farewell would otherwise reach the shell.
  tcflush(g_in_fd, TCIFLUSH);
}

void InstallSignalHandlers() {
  std::size_t slot = 0;
  auto install = [&](int sig, void (*handler)(int)) {
    SavedAction& saved = g_saved_actions[slot++];
    saved.signal = sig;
    saved.replaced = false;
    if (sigaction(sig, nullptr, &saved.action) != 0) return;
    if (saved.action.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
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
  SavedAction& saved = g_saved_actions.back();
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
  for (SavedAction& saved : g_saved_actions) {
    if (saved.replaced) sigaction(saved.signal, &saved.action, nullptr);
    saved.replaced = false;
  }
}

void StopForSignal() {
  SetDisposition(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until continued
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int blocked : kCrashSignals) sigaddset(&action.sa_mask, blocked);
  sigaction(SIGTSTP, &action, nullptr);
}

}  // namespace tally

#include "console/terminal/restore.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

void InstallSignalHandlers() { HandleSignalsOnTerminal(EmergencyRestore); }

}  // namespace tally

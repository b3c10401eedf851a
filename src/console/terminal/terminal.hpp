// The screen model shown on a real terminal through curses, and keys read from
// it. With restore.cpp and curses_keys.cpp the only code of the program that
// talks to curses or the tty driver.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>

#include "console/backend.hpp"
#include "console/keyboard/keydecode.hpp"
#include "console/screen.hpp"

namespace tally {

// True when stdin and stdout are both terminals.
bool IsTerminal();

// Puts the terminal back as it was before TerminalBackend took it and drops
// keys typed but not read. Safe to call more than once and when no backend
// was ever made; a backend whose terminal was given back draws nothing more.
void RestoreTerminal();

// One per process. Construction takes the terminal into full-screen raw mode,
// with Ctrl+C, Ctrl+\ and Ctrl+Z left to the tty driver as signals, and throws
// std::runtime_error when it cannot, or when the terminal type cannot place the
// cursor. SIGTERM, SIGHUP, SIGINT and SIGQUIT, and input lost, make the next
// key wait or Present throw EndSignal; SIGTSTP stops the program with the
// terminal given back and a continue redraws it; a crash restores the
// terminal in the signal handler. A lone Esc is told from the start of a key's
// sequence after esc_delay_ms.
class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(int esc_delay_ms);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void WaitForKeys(const Screen& screen, int wait_ms, std::deque<char>& keys) override;
  void Present(const Screen& screen, bool force) override;
  void GiveBack() override;

 private:
  using SteadyClock = std::chrono::steady_clock;

  void Flush(const Screen& screen);
  void DrawCells(const Screen& screen);
  void PlaceCursor(const Screen& screen);
  void ShowEnlargeNotice();
  void RedrawAll();
  // Takes every key the terminal has ready, without waiting but for the rest
  // of a sequence begun; false when none came.
  bool ReadKeys(std::deque<char>& keys);
  void ReadReady(std::deque<char>& got);
  // Blocks until input, a signal or the timeout (kWaitForever: none); throws
  // EndSignal when the input is gone.
  bool WaitForInput(int timeout_ms, bool wake_on_signal);
  void HandleSignals();
  void SuspendForStop();
  int ColourPair(int fg, int bg);

  KeyDecoder decoder_;
  bool utf8_ = true;  // the locale's characters are UTF-8
  int esc_delay_ms_;
  std::array<Cell, kRows * kCols> shown_{};
  bool shown_valid_ = false;
  std::uint64_t shown_version_ = 0;
  bool notice_shown_ = false;
  int cursor_mode_ = -1;
  SteadyClock::time_point last_flush_{};
  std::map<std::pair<int, int>, int> pairs_;
  int next_pair_ = 1;
};

}  // namespace tally

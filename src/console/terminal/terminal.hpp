// The screen model shown on a real terminal through curses, and keys read from
// it. The only code of the program that talks to curses or the tty driver.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>

#include "console/backend.hpp"
#include "console/keydecode.hpp"
#include "console/screen.hpp"

namespace tally {

// True when stdin and stdout are both terminals.
bool IsTerminal();

// Puts the terminal back as it was before TerminalBackend took it. Safe to
// call more than once and when no backend was ever made; a backend whose
// terminal was given back draws nothing more.
void RestoreTerminal();

// One per process. Construction takes the terminal into full-screen raw mode
// and throws std::runtime_error when it cannot; the terminal is given back by
// the destructor, at exit, on SIGTERM, SIGHUP, SIGINT and SIGQUIT and on a crash, which
// then end the program as they would have.
class TerminalBackend final : public Backend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void WaitForKeys(const Screen& screen, int wait_ms, std::deque<char>& keys) override;
  void Present(const Screen& screen, bool force) override;

 private:
  using SteadyClock = std::chrono::steady_clock;

  void Flush(const Screen& screen);
  void DrawCells(const Screen& screen);
  void PlaceCursor(const Screen& screen);
  void ShowEnlargeNotice();
  void RedrawAll();
  // Reads every key the terminal has ready; false when none came.
  bool ReadKeys(int timeout_ms, std::deque<char>& keys);
  void HandleSignalFlags();
  void SuspendForStop();
  int ColourPair(int fg, int bg);

  KeyDecoder decoder_;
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

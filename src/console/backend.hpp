// What the console needs of a place to show the screen and read keys from:
// the terminal, or the in-memory stand-in the tests drive.
#pragma once

#include <deque>

#include "console/screen.hpp"

namespace tally {

inline constexpr int kWaitForever = -1;

// Thrown by a key wait or a Present once the program has been told to end
// (SIGTERM, SIGHUP, SIGINT or Ctrl+C, SIGQUIT, or the terminal gone): the
// stack unwinds, closing files and ending print jobs on the way, and the exit
// status is 128 + signal.
struct EndSignal {
  int signal;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen, then waits up to wait_ms (kWaitForever: until a key
  // arrives) and appends the DOS characters of the keys that came. It may
  // return early with no key.
  virtual void WaitForKeys(const Screen& screen, int wait_ms, std::deque<char>& keys) = 0;
  // Shows the screen during long work without reading keys. Unless forced, a
  // backend may skip a flush that follows the last one too closely.
  virtual void Present(const Screen& screen, bool force) = 0;
  // Hands the terminal back for good at the end of the program; keys typed
  // and not read are dropped. Nothing is shown or read afterwards.
  virtual void GiveBack() = 0;
};

}  // namespace tally

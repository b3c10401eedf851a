// The console every screen works through: the screen model, the key queue,
// the clock, the backend that shows the one and fills the other, the
// sequential files and the printer.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "console/backend.hpp"
#include "console/clock.hpp"
#include "console/files.hpp"
#include "console/keys.hpp"
#include "console/printer/printer.hpp"
#include "console/screen.hpp"

namespace tally {

// How long an idle poll may sleep in the backend's input wait.
inline constexpr int kPollWaitMs = 100;

struct Console {
  Console(Backend& b, Clock& c) : backend(b), clock(c) {}
  Screen screen;
  Backend& backend;
  Clock& clock;
  std::deque<char> keys;  // DOS characters not read yet
  Files files;
  Printer printer;  // unusable until set, e.g. from the environment
};

// The waiting key: one character, or 0 and a scan code; empty when none is
// waiting. With nothing waiting the backend may sleep briefly in its input wait.
std::string PollKey(Console& con);
// Blocks for one character; an extended key gives 0 now and its scan code next.
char WaitChar(Console& con);
// Entry at the cursor with echo and Backspace, ended by Enter (not returned).
// It takes no characters past column 80, so it never wraps or scrolls.
std::string LineInput(Console& con);
// Writes the prompt and reads a number; a line that is not one is answered
// with "Redo from start" on the next line and asked again.
double InputNumber(Console& con, std::string_view prompt);
// Shows the screen, then waits whole seconds.
void Pause(Console& con, int seconds);
// Shows the screen during long output (the backend limits how often).
void Present(Console& con);

}  // namespace tally

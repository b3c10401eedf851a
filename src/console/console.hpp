// The console every screen works through: the screen model, the key queue,
// the clock, the backend that shows the one and fills the other, the
// sequential files and the printer.
//
// This folder holds the console itself, the screen model, the backends'
// interface and the headless one, the clock, the failure numbers and what a
// failed system call said beside them, and the signal notes; each other
// concern has a folder of its own:
//   files/     channels and record lines, drive letters, the file lock
//   keyboard/  keys as values, what a terminal sends for them, key entry
//   text/      numbers as text, code page 437, the UTF-8 decoder
//   printer/   print jobs to PDFs, devices and commands (libharu, libpaper)
//   terminal/  the curses backend, the only code that includes curses or termios
#pragma once

#include <deque>

#include "console/backend.hpp"
#include "console/clock.hpp"
#include "console/files/files.hpp"
#include "console/keyboard/keyboard.hpp"
#include "console/keyboard/keys.hpp"
#include "console/printer/printer.hpp"
#include "console/screen.hpp"

namespace tally {

// How long a poll waits for the scan code of an extended key whose 0 came alone.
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

// Shows the screen, then waits whole seconds.
void Pause(Console& con, int seconds);
// Shows the screen during long output (the backend limits how often).
void Present(Console& con);
// Shows the screen now, however recently it was last shown.
void ShowNow(Console& con);

// The end of a run, on every way out: the terminal is given back first, then
// an open print job is ended, so that what was printed reaches its output
// (a print command gets a limited time to finish), and every file is closed.
void EndConsole(Console& con);

}  // namespace tally

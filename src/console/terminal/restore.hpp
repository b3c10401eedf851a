// Giving the terminal back, from wherever the program ends: the normal way
// out, an ending signal noted for the key wait, or a crash caught by the
// signal module's handler, which calls back here. Only the terminal backend
// uses this header, and main, which lets the printer's waits see the ending
// signals too.
#pragma once

#include <string_view>

#include "console/signal_notes.hpp"

namespace tally {

// Saves the tty modes of out_fd before curses changes them, and makes the
// self-pipe that signals wake the key wait through (signal_notes.hpp, which
// also says what the notes are).
void PrepareRestore(int in_fd, int out_fd);
// What a crash writes to undo our set-up without curses; cut to what fits.
void SetEmergencyReset(std::string_view reset);
// Curses holds the terminal from now on; RestoreTerminal gives it back.
void MarkTerminalTaken();
bool TerminalTaken();
// Takes the terminal from curses for a stop, without dropping typed keys;
// true when curses had it. MarkTerminalTaken hands it back.
bool LendTerminal();

// Ending signals (TERM, HUP, INT, QUIT) are noted and wake the key wait;
// crash signals (SEGV, BUS, FPE, ILL, ABRT) restore the terminal at once and
// end as they would have. A signal the parent set to be ignored stays ignored.
// The handlers themselves, ChainResizeHandler, RestoreSignalHandlers and
// StopForSignal are the signal module's (signal_notes.hpp).
void InstallSignalHandlers();

}  // namespace tally

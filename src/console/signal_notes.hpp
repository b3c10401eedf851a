// Signals only note what came and wake whoever waits; the waits act on it:
// the key wait of the terminal, and the printer's waits for a command. This
// part needs no terminal, so a run without one (--print) can be ended the
// same way.
#pragma once

#include <signal.h>

#include <array>

namespace tally {

// The signals that end the program, with the stack unwound and 128 + the
// signal as the exit status.
inline constexpr std::array<int, 4> kEndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Makes the self-pipe that the notes wake the waits through; once.
void PrepareSignalWake();
// The handler of the ending signals, SIGTSTP and SIGCONT: notes the signal
// and wakes the waits. Only async-signal-safe calls.
void NoteSignal(int sig);
// Wakes the waits; safe in a signal handler.
void WakeAfterSignal();

// The read end of the self-pipe; readable after any signal we handle.
int WakeFd();
void DrainWake();
// The first ending signal that came, or 0. It stays, so every later wait
// ends too.
int PendingEndingSignal();
bool TakeStopRequest();
bool TakeContinued();

// For a run without a terminal: the ending signals are noted, and no other
// disposition changes (Ctrl+Z stops as ever). A signal the parent set to be
// ignored stays ignored. StopNotingEndingSignals puts the old handling back.
void NoteEndingSignals();
void StopNotingEndingSignals();

}  // namespace tally

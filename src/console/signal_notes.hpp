// Every signal handler of the program, and every change of a signal's
// handling. Signals only note what came and wake whoever waits; the waits act
// on it: the key wait of the terminal, the printer's waits for a command, the
// wait for a file lock. Nothing here needs the terminal, so a run without one
// (--print) can be ended the same way; what a crash must undo on the terminal
// is given from there.
#pragma once

#include <signal.h>
#include <sys/time.h>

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

// For a run on the terminal, before curses starts so that it leaves these
// signals to us: the ending signals, SIGTSTP and SIGCONT are noted; crash
// signals (SEGV, BUS, FPE, ILL, ABRT) call restore_at_crash, which may make
// only async-signal-safe calls, and end as they would have. A signal the
// parent set to be ignored stays ignored.
void HandleSignalsOnTerminal(void (*restore_at_crash)());
// After curses has set up its own resize handler: it is called first, then
// the key wait is woken.
void ChainResizeHandler();
// Puts back what HandleSignalsOnTerminal and ChainResizeHandler replaced.
void RestoreSignalHandlers();
// Stops the process for SIGTSTP as its default action would; returns once it
// is continued, with SIGTSTP noted again.
void StopForSignal();

// A repeating SIGALRM every tick_ms whose handler does nothing, so that a
// blocking call (flock) returns EINTR now and then and its caller can look at
// the clock. Holds what it replaced until DisarmWaitTimer puts it back.
struct WaitTimer {
  struct sigaction previous_action {};
  itimerval previous_timer{};
};
WaitTimer ArmWaitTimer(int tick_ms);
void DisarmWaitTimer(const WaitTimer& timer);

}  // namespace tally

// How the program ends from deep inside a screen, and the numbers of the
// program faults that end it through the unanticipated-error box.
#pragma once

namespace tally {

// Thrown by FatalError; MainMenu catches it once the stack has unwound and
// returns the status.
struct ProgramEnd {
  int status;
};

// Faults of the program itself, shown in the unanticipated-error box.
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kInternalError = 51;

}  // namespace tally

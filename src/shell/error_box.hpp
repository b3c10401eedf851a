// The boxed messages that file and printer statements fail into, and the end
// of the program when a failure is not one its screen group expects.
#pragma once

#include <exception>
#include <functional>

#include "console/conditions.hpp"
#include "shell/context.hpp"

namespace tally {

// The screen groups. Each has its own boxes, positions and retry rules.
enum class ErrorBoxSet {
  kDesignSet,       // Create screens; worksheet and answer printing from them
  kListPrintSet,    // printing the list of formats
  kRecallPrintSet,  // worksheet and answer printing from a recalled format
  kToolSet,         // page layout, sample, printer prompts and control, load and backup
  kFormatSet,       // number ranges, problem generation, the format file, recall screens
  kShellSet,        // start-up, menus, windows, help, calendar
};

// Runs op, which gives kNone when it went through or a failure. On a
// failure the set's box for that condition is shown and the key pressed there
// decides: op runs again, or it is dropped with error_abort_flag set and the
// caller goes on, or the program ends (FatalError). The flag is left alone
// when op goes through. While a box waits, row 25 says why in the words of
// what failed: the path and the system's reason that the console's files or
// printer noted, or a failed print command's last line; the key puts the row
// back as it was (after the unanticipated box the screen is cleared).
void Guarded(Context& ctx, ErrorBoxSet set, const std::function<Condition()>& op);

// Guarded with the flag cleared first, as a caller that checks a statement
// does: true when the statement went through, false when it was dropped.
bool GuardedStep(Context& ctx, ErrorBoxSet set, const std::function<Condition()>& op);

// Erases the printer box that an Esc left standing while the printing winds
// down; does nothing when no box is left up.
void EraseLingeringBox(Context& ctx);

// Shows "An unanticipated error:" with the number, waits for Esc (other keys
// are read and ignored), clears the screen light grey on black and throws
// ProgramEnd{1}, which MainMenu turns into exit status 1 after the files are
// closed and the print job ended.
[[noreturn]] void FatalError(Context& ctx, int number);

// The failure number for an exception that escaped a screen: out of memory,
// subscript out of range, overflow, division by zero (std::domain_error), or
// internal error for anything else.
int ErrorNumberFor(const std::exception_ptr& error);

}  // namespace tally

// Screen steps shared by the page question and the printing of a job.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "design/print_origin.hpp"

namespace tally {

// Polls until Enter or Esc; true for Enter. Every other key is ignored.
bool EnterOrEsc(Console& con);

// Clears the printer prompt area when a job ends or is left. From a recalled
// format this also removes the recall view's window and draws back the two
// pieces of the recall list's shadows that the clearing took.
void RestorePrintArea(Screen& screen, PrintOrigin print_origin);

// A job that cannot be printed: the reason in light grey on red on row 25
// until a key is pressed, then row 25 blank on blue.
void RefusePrinting(Console& con, std::string_view reason);
inline constexpr std::string_view kRefusalLead = "Cannot print: ";
inline constexpr std::string_view kRefusalEnd = " - press a key";
// The longest reason that RefusePrinting shows whole.
inline constexpr std::size_t kRefusalLength = kCols - kRefusalLead.size() - kRefusalEnd.size();

}  // namespace tally

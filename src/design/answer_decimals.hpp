// The decimal places of the printed answers, asked right before printing.
#pragma once

#include "design/print_origin.hpp"
#include "design/worksheet_format.hpp"

namespace tally {

struct Console;

// Asks 1 to AnswerDecimalLimit(format) and gives the answer (never stored).
// The window stands where the print origin puts it. Esc at the closing
// prompt asks again.
int SelectAnswerDecimals(Console& con, const WorksheetFormat& format, PrintOrigin print_origin);

}  // namespace tally

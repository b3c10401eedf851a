// The decimal places of the printed answers, asked right before printing.
#pragma once

#include "design/worksheet_format.hpp"
#include "shell/context.hpp"

namespace tally {

// Asks 1 to AnswerDecimalLimit(format) and gives the answer (never stored).
// Print origin 1 (the Create sequence) puts the window at top 16, left 2;
// 2 (a recalled format) at top 18, left 33. Esc at the closing prompt asks again.
int SelectAnswerDecimals(Context& ctx, const WorksheetFormat& format, int print_origin);

}  // namespace tally

// The digits of the top, the optional middle and the bottom number of an addition.
#pragma once

#include "design/worksheet_format.hpp"

namespace tally {

struct Console;

// Asks the three digit counts, with a live sample; "x" at the middle question
// leaves the middle number out (middle_digits 0). It cannot be left otherwise.
void SelectAdditionDigits(Console& con, WorksheetFormat& format);

}  // namespace tally

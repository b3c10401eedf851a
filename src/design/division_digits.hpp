// The digits of the divisor and the dividend of a division.
#pragma once

#include "design/worksheet_format.hpp"

namespace tally {

struct Console;

// Asks the divisor digits (1 to 3, into top_digits) and the dividend digits
// (the divisor's to 4, into bottom_digits), with a live sample. It cannot be
// left otherwise.
void SelectDivisionDigits(Console& con, WorksheetFormat& format);

}  // namespace tally

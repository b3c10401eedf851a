// The digits of the top and the bottom number of a subtraction or multiplication.
#pragma once

#include "design/worksheet_format.hpp"

namespace tally {

struct Console;

// Asks the top digits and then the bottom digits, never more than the top
// has, with a live sample drawn with the type's operator. A one-digit top
// asks no bottom question. It cannot be left otherwise.
void SelectSubMulDigits(Console& con, ProblemType problem_type, WorksheetFormat& format);

}  // namespace tally

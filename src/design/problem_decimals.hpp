// The decimal places of the operands, with the sample redrawn to show them.
#pragma once

#include "design/problem_sample.hpp"

namespace tally {

struct Console;

// Sets dt, and db for Multiplication and Division (left alone otherwise),
// within the type's limits; Esc at the closing prompt asks them again.
void SelectProblemDecimals(Console& con, const ProblemDigits& digits, int& dt, int& db);

}  // namespace tally

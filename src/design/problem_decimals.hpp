// The decimal places of the operands, with the sample redrawn to show them.
#pragma once

#include "design/problem_sample.hpp"
#include "shell/context.hpp"

namespace tally {

// Sets dt, and db for Multiplication and Division (left alone otherwise),
// within the type's limits; Esc at the closing prompt asks them again.
void SelectProblemDecimals(Context& ctx, const ProblemDigits& digits, int& dt, int& db);

}  // namespace tally

// The Create sub-menu below the Worksheets menu: a row for each problem type,
// in the order of the problem-type table.
#pragma once

#include "design/problem_type.hpp"
#include "shell/context.hpp"

namespace tally {

// Runs until Esc, the up arrow or the right arrow, each of which only closes
// it, and clears its own area on every way out, so the Worksheets menu beside
// it stays whole. A row hands its problem type to create; with none given a
// row returns at once, as an unsupplied command does.
MenuExit CreateMenu(Context& ctx, void (*create)(Context&, ProblemType));

}  // namespace tally

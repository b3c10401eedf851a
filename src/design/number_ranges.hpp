// The lowest and highest whole part of every operand row, edited digit by digit.
#pragma once

#include "design/worksheet_format.hpp"

namespace tally {

struct Console;

// Sets min_text and max_text of the rows in use (the others empty). Every
// change is checked at once; Enter is taken only while every row is valid,
// and a closing prompt offers Esc to edit again. It cannot be cancelled.
void EditNumberRanges(Console& con, ProblemType problem_type, WorksheetFormat& format);

}  // namespace tally

// The answers of a job, computed when the answer sheet is printed.
#pragma once

#include <string>
#include <string_view>

#include "design/worksheet_format.hpp"
#include "printing/problem_set.hpp"

namespace tally {

// The answer of the problem at [column][row][page], in double precision on
// the operands as they were cut: the sum, the difference, the product, or
// the dividend divided by the divisor.
double ProblemAnswer(const WorksheetFormat& format, const ProblemSet& problems, int column, int row,
                     int page);

// The job's answer picture: "#" positions, ".", answer_decimals "#". A row
// of NH answers never passes column 80.
std::string AnswerPicture(const WorksheetFormat& format, int answer_decimals);

// The answer as it is printed: first taken to its 16-significant-digit text
// form, then put in the picture, which rounds halves away from zero on that
// form, so that 1.005 at two places prints 1.01 as a pupil rounds it and
// binary noise never shows. Too wide, it is printed whole after a "%".
std::string AnswerText(std::string_view picture, double answer);

}  // namespace tally

// The answers of a job, computed when the answer sheet is printed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "design/worksheet_format.hpp"
#include "printing/problem_set.hpp"

namespace tally {

// An answer as an exact fraction; the denominator is above 0.
struct ExactAnswer {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

// The answer of the problem at [column][row][page], exactly, from the
// operands as they were cut: the sum, the difference, the product, or the
// dividend divided by the divisor. An operand that is not a whole number of
// ten-thousandths below 100,000, which only a fault upstream can make, throws
// std::overflow_error; a divisor of 0 throws std::domain_error.
ExactAnswer ProblemAnswer(const WorksheetFormat& format, const ProblemSet& problems, int column,
                          int row, int page);

// The job's answer picture: "#" positions, ".", answer_decimals "#". A row
// of NH answers never passes column 80.
std::string AnswerPicture(const WorksheetFormat& format, int answer_decimals);

// The answer as it is printed: rounded half away from zero on its exact
// value to the picture's decimals, so that 8.94 - 6.29 prints 2.7 at one
// place as a pupil rounds it. Too wide, it is printed whole after a "%".
std::string AnswerText(std::string_view picture, const ExactAnswer& answer);

}  // namespace tally

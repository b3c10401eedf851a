// One sample problem of the shape being designed, with a d for every digit.
#pragma once

#include <optional>
#include <string_view>

#include "design/worksheet_format.hpp"

namespace tally {

struct Console;

// The shape as the sample and the decimal questions take it. A division
// counts its dividend as both the middle and the bottom number.
struct ProblemDigits {
  ProblemType problem_type;
  std::string_view sign;  // empty for Division, which draws "/" itself
  int top = 0;
  int middle = 0;
  int bottom = 0;
};
ProblemDigits DigitsOf(ProblemType problem_type, const WorksheetFormat& format);

enum class SampleChoice { kReselect = 1, kContinue = 2 };

// With dt 0 the sample shows whole numbers, then waits for Enter (continue)
// or Esc (reselect the digits). With decimals it only draws, over the
// decimal question's window, and gives no choice.
std::optional<SampleChoice> ShowProblemSample(Console& con, const ProblemDigits& digits, int dt,
                                              int db);

}  // namespace tally

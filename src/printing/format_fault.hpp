// The check a format passes before anything of it is printed. Designs made
// on the Create screens always pass; a data file written by other means can
// hold anything, and such a format must be refused, never crash the program.
#pragma once

#include <optional>
#include <string>

#include "design/worksheet_format.hpp"

namespace tally {

// Nothing when the format can be printed, else why not, in a few words.
std::optional<std::string> FormatFault(const WorksheetFormat& format);

// Nothing when the answers may have that many decimal places.
std::optional<std::string> AnswerDecimalsFault(const WorksheetFormat& format, int answer_decimals);

// Why a job's problems could not be drawn: no operand pair keeps the order
// rule within the redraw bound.
inline constexpr std::string_view kNoProblemsFault = "no problems fit these ranges";

}  // namespace tally

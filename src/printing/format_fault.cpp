/*
 * Takes a format through its checks in a fixed order and returns a phrase for the first one that
 * fails, or nothing when all pass. FormatFault settles type, digits, decimals and layout before it
 * turns to the text of each operand's range. The type has to come first, because later steps take
 * it out of an optional that may be empty.
 */
#include "printing/format_fault.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "console/text/numtext.hpp"
#include "design/operands.hpp"

namespace tally {
namespace {

// Both ends count. With high below low nothing passes, so a limit of 0 over a floor of 1 refuses
// every value.
bool Within(int value, int low, int high) { return value >= low && value <= high; }

// With 3 top digits, Division takes 3 or 4 bottom digits, Subtraction 1 to 3, and Addition 1 to 4
// whatever the top has.
bool DigitsFit(const WorksheetFormat& f, ProblemType type) {
  const ProblemTypeRow& row = TypeRow(type);
  if (!Within(f.top_digits, 1, row.most_top_digits)) return false;
  // The middle number may have 0 (none) to its most digits.
  if (!Within(f.middle_digits, 0, row.most_middle_digits)) return false;
  // Subtraction and Multiplication: bottom 1 to top; Division: top to 4.
  if (type == ProblemType::kAddition) return Within(f.bottom_digits, 1, 4);
  if (type == ProblemType::kDivision) return Within(f.bottom_digits, f.top_digits, 4);
  return Within(f.bottom_digits, 1, f.top_digits);
}

bool DecimalsFit(const WorksheetFormat& f) {
  // A limit of 0 makes the range 0 to 0, so db must be exactly 0; a limit of 2 allows 1 or 2.
  const int bottom_limit = BottomDecimalLimit(f);
  return Within(f.dt, 1, TopDecimalLimit(f)) &&
         Within(f.db, bottom_limit == 0 ? 0 : 1, bottom_limit);
}

// The operand as a message names it within a sentence: "the top number".
std::string Named(const Operand& operand) {
  std::string name = "the " + std::string(operand.label);
  // Index 4 is the label's first letter, just past "the ". The inner cast matters because tolower
  // is undefined for a negative char.
  name[4] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[4])));
  return name;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A range of the operand's digit count that starts at its floor or above;
// a divisor's floor is 1, so no divisor is 0.
std::optional<std::string> RangeFault(const WorksheetFormat& f, const Operand& operand) {
  const std::string& min = f.min_text[operand.range_row];
  const std::string& max = f.max_text[operand.range_row];
  const auto length = static_cast<std::size_t>(operand.digits);
  // The text is tested before the numbers are compared: for two digits, "7", "-7" and "007" all
  // stop here.
  if (min.size() != length || max.size() != length || !AllDigits(min) || !AllDigits(max)) {
    return Named(operand) + " range does not fit its digits";
  }
  if (operand.min < RangeFloorValue(operand.digits, f.problem_type.value())) {
    if (operand.role == OperandRole::kDivisor) return std::string("the divisor range reaches 0");
    return Named(operand) + " range starts with 0";
  }
  // Equal ends pass, as a range of one number.
  if (operand.min > operand.max) return Named(operand) + " has the min > the max";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FormatFault(const WorksheetFormat& f) {
  if (!f.problem_type) return "unknown problem type";
  if (!DigitsFit(f, *f.problem_type)) return "digits out of range";
  if (!DecimalsFit(f)) return "decimal places out of range";
  if (!Within(f.nh, kMinAcross, AcrossLimit(f))) {
    return "problems across must be " + std::to_string(kMinAcross) + " to" +
           IntText(AcrossLimit(f));
  }
  if (!Within(f.nv, kMinDown, kMaxDown)) {
    return "problems down must be " + std::to_string(kMinDown) + " to" + IntText(kMaxDown);
  }
  for (const Operand& operand : Operands(f)) {
    if (auto fault = RangeFault(f, operand)) return fault;
  }
  return std::nullopt;
}

std::optional<std::string> AnswerDecimalsFault(const WorksheetFormat& f, int answer_decimals) {
  if (Within(answer_decimals, 1, AnswerDecimalLimit(f))) return std::nullopt;
  return "answer decimals must be 1 to" + IntText(AnswerDecimalLimit(f));
}

}  // namespace tally

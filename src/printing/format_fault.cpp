#include "printing/format_fault.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/text/numtext.hpp"

namespace tally {
namespace {

bool Within(int value, int low, int high) { return value >= low && value <= high; }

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
  const int bottom_limit = BottomDecimalLimit(f);
  return Within(f.dt, 1, TopDecimalLimit(f)) &&
         Within(f.db, bottom_limit == 0 ? 0 : 1, bottom_limit);
}

struct RangeRow {
  std::string_view label;
  int digits;
};

// The rows in use, as the number ranges screen names them.
std::vector<RangeRow> RowsInUse(const WorksheetFormat& f) {
  if (f.problem_type == ProblemType::kDivision)
    return {{"divisor", f.top_digits}, {"dividend", f.bottom_digits}};
  if (f.middle_digits > 0) {
    return {{"top number", f.top_digits},
            {"middle number", f.middle_digits},
            {"bottom number", f.bottom_digits}};
  }
  return {{"top number", f.top_digits}, {"bottom number", f.bottom_digits}};
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A range of the operand's digit count that starts at its floor or above;
// a divisor's floor is 1, so no divisor is 0.
std::optional<std::string> RangeFault(const WorksheetFormat& f, std::size_t k,
                                      const RangeRow& row) {
  const std::string& min = f.min_text[k];
  const std::string& max = f.max_text[k];
  const auto length = static_cast<std::size_t>(row.digits);
  if (min.size() != length || max.size() != length || !AllDigits(min) || !AllDigits(max)) {
    return std::string("the ") + std::string(row.label) + " range does not fit its digits";
  }
  const double floor = TextToNumber(RangeFloor(row.digits, f.problem_type.value()));
  if (TextToNumber(min) < floor) {
    if (f.problem_type == ProblemType::kDivision && k == 0) {
      return std::string("the divisor range reaches 0");
    }
    return std::string("the ") + std::string(row.label) + " range starts with 0";
  }
  if (TextToNumber(min) > TextToNumber(max)) {
    return std::string("the ") + std::string(row.label) + " has the min > the max";
  }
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
  const std::vector<RangeRow> rows = RowsInUse(f);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (auto fault = RangeFault(f, k, rows[k])) return fault;
  }
  return std::nullopt;
}

std::optional<std::string> AnswerDecimalsFault(const WorksheetFormat& f, int answer_decimals) {
  if (Within(answer_decimals, 1, AnswerDecimalLimit(f))) return std::nullopt;
  return "answer decimals must be 1 to" + IntText(AnswerDecimalLimit(f));
}

}  // namespace tally

/*
 * Derives widths, limits and range texts from a worksheet format. What depends on the type comes
 * from that type's row in the problem type table, and digit counts are checked before they index
 * the range texts.
 */
#include "design/worksheet_format.hpp"

#include <algorithm>

#include "console/text/numtext.hpp"
#include "design/operands.hpp"

namespace tally {
namespace {

// By digit count; a one-digit floor depends on the type.
constexpr std::array<std::string_view, 5> kFloors{"", "", "10", "100", "1000"};
constexpr std::array<std::string_view, 5> kCeilings{"", "9", "99", "999", "9999"};

const ProblemTypeRow& RowOf(const WorksheetFormat& f) { return TypeRow(f.problem_type.value()); }

// Keeps the index inside the five-entry tables and off their unused entry 0.
bool ValidDigits(int digits) { return digits >= 1 && digits <= 4; }

}  // namespace

int LargestDigits(const WorksheetFormat& f) {
  return std::max({f.top_digits, f.middle_digits, f.bottom_digits});
}

int WidestDigits(const WorksheetFormat& f) {
  const int widest = std::max(f.top_digits, f.bottom_digits);
  return HasMiddle(f) ? std::max(widest, f.middle_digits) : widest;
}

int TopDecimalLimit(const WorksheetFormat& f) { return RowOf(f).top_decimal_limit(f); }

int BottomDecimalLimit(const WorksheetFormat& f) { return RowOf(f).bottom_decimal_limit(f); }

int AnswerDecimalLimit(const WorksheetFormat& f) { return RowOf(f).answer_decimal_limit(f); }

// Division adds both numbers: a 2-digit divisor with 1 decimal and a 3-digit dividend with none
// give 2 + 1 + 3 + 0 = 6. Other types take the widest operand; a middle count of 0 contributes
// just dt, never more than the top does.
int ProblemWidth(const WorksheetFormat& f) {
  if (f.problem_type.value() == ProblemType::kDivision) {
    return f.top_digits + f.dt + f.bottom_digits + f.db;
  }
  return std::max({f.top_digits + f.dt, f.middle_digits + f.dt, f.bottom_digits + f.db});
}

int AcrossLimit(const WorksheetFormat& f) {
  const ProblemTypeRow& row = RowOf(f);
  // The limits start at the type's first width: with a first width of 2, a width of 5 reads entry
  // 3. A negative index must be refused before the cast to an unsigned type.
  const int index = ProblemWidth(f) - row.first_width;
  if (index < 0 || index >= static_cast<int>(row.across_limits.size())) return 0;
  return row.across_limits[static_cast<std::size_t>(index)];
}

std::string RangeFloor(int digits, ProblemType problem_type) {
  if (!ValidDigits(digits)) return "";
  if (digits == 1) return std::string(TypeRow(problem_type).one_digit_floor);
  return std::string(kFloors[static_cast<std::size_t>(digits)]);
}

double RangeFloorValue(int digits, ProblemType problem_type) {
  return TextToNumber(RangeFloor(digits, problem_type));
}

std::string RangeCeiling(int digits) {
  if (!ValidDigits(digits)) return "";
  return std::string(kCeilings[static_cast<std::size_t>(digits)]);
}

}  // namespace tally

#include "design/worksheet_format.hpp"

#include <algorithm>
#include <stdexcept>

namespace tally {
namespace {

// Most problems across by problem width, so that the printed problems fit.
struct AcrossRow {
  int width;
  int addition_subtraction;
  int multiplication;
};
constexpr std::array<AcrossRow, 6> kAcrossLimits{{
    {2, 10, 10},
    {3, 9, 8},
    {4, 7, 6},
    {5, 6, 6},
    {6, 5, 5},
    {7, 5, 5},
}};
// Division, by the width of divisor and dividend together: 4 to 12.
constexpr int kDivisionFirstWidth = 4;
constexpr std::array<int, 9> kDivisionAcrossLimits{6, 5, 5, 5, 4, 4, 4, 3, 3};

constexpr std::array<std::string_view, 5> kFloors{"", "0", "10", "100", "1000"};
constexpr std::array<std::string_view, 5> kCeilings{"", "9", "99", "999", "9999"};

// Decimal places of the operands and the answers, by problem type. P is 4 when
// no operand has more than 2 digits and 3 otherwise, which keeps every operand
// within 7 characters of digits.
int WidthDecimals(const WorksheetFormat& f) { return LargestDigits(f) <= 2 ? 4 : 3; }

struct DecimalLimits {
  std::string_view problem_type;
  int (*top)(const WorksheetFormat&);
  int (*bottom)(const WorksheetFormat&);  // 0: not asked
  int (*answer)(const WorksheetFormat&);
};
const std::array<DecimalLimits, 4> kDecimalLimits{{
    {kAddition, WidthDecimals, [](const WorksheetFormat&) { return 0; },
     [](const WorksheetFormat& f) { return f.dt; }},
    {kSubtraction, WidthDecimals, [](const WorksheetFormat&) { return 0; },
     [](const WorksheetFormat& f) { return f.dt; }},
    {kMultiplication, WidthDecimals, WidthDecimals,
     [](const WorksheetFormat& f) { return std::min(f.dt + f.db, 4); }},
    {kDivision, [](const WorksheetFormat&) { return 2; }, [](const WorksheetFormat&) { return 3; },
     [](const WorksheetFormat&) { return 4; }},
}};

const DecimalLimits& LimitsOf(const WorksheetFormat& f) {
  for (const DecimalLimits& limits : kDecimalLimits) {
    if (limits.problem_type == f.problem_type) return limits;
  }
  throw std::invalid_argument("unknown problem type: " + f.problem_type);
}

bool ValidDigits(int digits) { return digits >= 1 && digits <= 4; }

}  // namespace

std::string_view OperatorSign(std::string_view problem_type) {
  if (problem_type == kAddition) return "+";
  if (problem_type == kSubtraction) return "-";
  if (problem_type == kMultiplication) return "x";
  return "";
}

std::string_view OperatorText(std::string_view problem_type) {
  if (problem_type == kDivision) return "div";
  return OperatorSign(problem_type);
}

int LargestDigits(const WorksheetFormat& f) {
  return std::max({f.top_digits, f.middle_digits, f.bottom_digits});
}

int WidestDigits(const WorksheetFormat& f) {
  const int widest = std::max(f.top_digits, f.bottom_digits);
  return f.middle_digits > 0 ? std::max(widest, f.middle_digits) : widest;
}

int TopDecimalLimit(const WorksheetFormat& f) { return LimitsOf(f).top(f); }

int BottomDecimalLimit(const WorksheetFormat& f) { return LimitsOf(f).bottom(f); }

int AnswerDecimalLimit(const WorksheetFormat& f) { return LimitsOf(f).answer(f); }

int ProblemWidth(const WorksheetFormat& f) {
  if (f.problem_type == kDivision) return f.top_digits + f.dt + f.bottom_digits + f.db;
  return std::max({f.top_digits + f.dt, f.middle_digits + f.dt, f.bottom_digits + f.db});
}

int AcrossLimit(const WorksheetFormat& f) {
  const int width = ProblemWidth(f);
  if (f.problem_type == kDivision) {
    const int index = width - kDivisionFirstWidth;
    if (index < 0 || index >= static_cast<int>(kDivisionAcrossLimits.size())) return 0;
    return kDivisionAcrossLimits[static_cast<std::size_t>(index)];
  }
  for (const AcrossRow& row : kAcrossLimits) {
    if (row.width != width) continue;
    return f.problem_type == kMultiplication ? row.multiplication : row.addition_subtraction;
  }
  return 0;
}

std::string RangeFloor(int digits, std::string_view problem_type) {
  if (!ValidDigits(digits)) return "";
  if (digits == 1 && problem_type == kDivision) return "1";
  return std::string(kFloors[static_cast<std::size_t>(digits)]);
}

std::string RangeCeiling(int digits) {
  if (!ValidDigits(digits)) return "";
  return std::string(kCeilings[static_cast<std::size_t>(digits)]);
}

}  // namespace tally

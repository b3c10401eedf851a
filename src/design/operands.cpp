/*
 * Turns a format record into the two or three operands of its problem, worked out afresh on each
 * call. Operands takes its labels from kLabels by role and its bottom decimals from
 * BottomDecimals. An operand's place in the list is also the row its range texts are read from, so
 * the bottom number reads row 1 without a middle number and row 2 with one.
 */
#include "design/operands.hpp"

#include "console/text/numtext.hpp"

namespace tally {
namespace {

// By role.
constexpr std::array<std::string_view, 5> kLabels{"Top number", "Middle number", "Bottom number",
                                                  "Divisor", "Dividend"};

}  // namespace

bool HasMiddle(const WorksheetFormat& f) { return f.middle_digits != 0; }

int BottomDecimals(const WorksheetFormat& f) {
  // The test for a set type must come first, since an unset one has no row to look up; it falls
  // through to db.
  const bool one_count = f.problem_type && TypeRow(*f.problem_type).one_decimal_count;
  return one_count ? f.dt : f.db;
}

FormatOperands Operands(const WorksheetFormat& f) {
  FormatOperands operands;
  auto add = [&](OperandRole role, int digits, int decimals) {
    const std::size_t row = operands.count;
    operands.items.at(row) = {.role = role,
                              .label = kLabels.at(static_cast<std::size_t>(role)),
                              .digits = digits,
                              .decimals = decimals,
                              .range_row = row,
                              .min = TextToNumber(f.min_text.at(row)),
                              .max = TextToNumber(f.max_text.at(row))};
    ++operands.count;
  };
  const bool division = f.problem_type == ProblemType::kDivision;
  add(division ? OperandRole::kDivisor : OperandRole::kTop, f.top_digits, f.dt);
  if (HasMiddle(f)) add(OperandRole::kMiddle, f.middle_digits, f.dt);
  add(division ? OperandRole::kDividend : OperandRole::kBottom, f.bottom_digits, BottomDecimals(f));
  return operands;
}

}  // namespace tally

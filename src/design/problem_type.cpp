/*
 * Holds the constant table of problem types and finds a row by type or by word. Limits that depend
 * on the format are function pointers in the row, so callers need not branch on the type. TypeRow
 * uses the enum value as the index, which is why RowsInTypeOrder checks the table while compiling.
 * A new type needs its enum value, its row and the table size changed together.
 */
#include "design/problem_type.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "design/worksheet_format.hpp"

namespace tally {
namespace {

// 4 decimal places when no operand has more than 2 digits and 3 otherwise,
// which keeps every operand within 7 characters of digits.
int WidthDecimals(const WorksheetFormat& f) { return LargestDigits(f) <= 2 ? 4 : 3; }
// As a bottom limit, 0 means that the question for bottom decimals is not asked.
int NoDecimals(const WorksheetFormat&) { return 0; }
// A sum or difference needs no more decimals than its operands, which all share dt.
int TopDecimals(const WorksheetFormat& f) { return f.dt; }

// Most problems across by problem width: 2 to 7, and 4 to 12 for Division,
// whose divisor and dividend stand side by side.
constexpr std::array<int, 6> kAdditionSubtractionAcross{10, 9, 7, 6, 5, 5};
// A width's entry is found by taking off first_width: width 4 is entry 2, so 6 problems.
constexpr std::array<int, 6> kMultiplicationAcross{10, 8, 6, 6, 5, 5};
// The first entry is for width 4, so width 10 is entry 6 and allows 4 problems.
constexpr std::array<int, 9> kDivisionAcross{6, 5, 5, 5, 4, 4, 4, 3, 3};

// The rows must follow the order of ProblemType. A product has as many decimals as its two factors
// together, but its limit stops at 4: dt 2 and db 1 give 3, while 3 and 3 give 4. The across
// limits are views of the arrays above, which last as long as the program. The limit functions
// must capture nothing, or they could not be stored as plain function pointers.
constexpr std::array<ProblemTypeRow, 4> kTypeRows{{
    {.type = ProblemType::kAddition,
     .word = "Addition",
     .initial = 'A',
     .sign = "+",
     .printed_sign = "+",
     .preview_sign = "+",
     .start_top_digits = 1,
     .start_middle_digits = 1,
     .start_bottom_digits = 1,
     .most_top_digits = 4,
     .most_middle_digits = 4,
     .one_digit_floor = "0",
     .one_decimal_count = true,
     .top_decimal_limit = WidthDecimals,
     .bottom_decimal_limit = NoDecimals,
     .answer_decimal_limit = TopDecimals,
     .first_width = 2,
     .across_limits = kAdditionSubtractionAcross},
    {.type = ProblemType::kSubtraction,
     .word = "Subtraction",
     .initial = 'S',
     .sign = "-",
     .printed_sign = "-",
     .preview_sign = "-",
     .start_top_digits = 1,
     .start_middle_digits = 0,
     .start_bottom_digits = 1,
     .most_top_digits = 4,
     .most_middle_digits = 0,
     .one_digit_floor = "0",
     .one_decimal_count = true,
     .top_decimal_limit = WidthDecimals,
     .bottom_decimal_limit = NoDecimals,
     .answer_decimal_limit = TopDecimals,
     .first_width = 2,
     .across_limits = kAdditionSubtractionAcross},
    {.type = ProblemType::kMultiplication,
     .word = "Multiplication",
     .initial = 'M',
     .sign = "x",
     .printed_sign = "x",
     .preview_sign = "x",
     .start_top_digits = 1,
     .start_middle_digits = 0,
     .start_bottom_digits = 1,
     .most_top_digits = 4,
     .most_middle_digits = 0,
     .one_digit_floor = "0",
     .one_decimal_count = false,
     .top_decimal_limit = WidthDecimals,
     .bottom_decimal_limit = WidthDecimals,
     .answer_decimal_limit = [](const WorksheetFormat& f) { return std::min(f.dt + f.db, 4); },
     .first_width = 2,
     .across_limits = kMultiplicationAcross},
    {.type = ProblemType::kDivision,
     .word = "Division",
     .initial = 'D',
     .sign = "",
     .printed_sign = "div",
     .preview_sign = "\xF6",
     .start_top_digits = 2,
     .start_middle_digits = 0,
     .start_bottom_digits = 4,
     .most_top_digits = 3,
     .most_middle_digits = 0,
     .one_digit_floor = "1",
     .one_decimal_count = false,
     .top_decimal_limit = [](const WorksheetFormat&) { return 2; },
     .bottom_decimal_limit = [](const WorksheetFormat&) { return 3; },
     .answer_decimal_limit = [](const WorksheetFormat&) { return 4; },
     .first_width = 4,
     .across_limits = kDivisionAcross},
}};

// The initials are also the Create sub-menu's letters, so no two may match.
constexpr bool RowsInTypeOrder() {
  for (std::size_t i = 0; i < kTypeRows.size(); ++i) {
    // A row's position has to equal its enum value, or TypeRow would return another type's row.
    if (kTypeRows[i].type != static_cast<ProblemType>(i)) return false;
    if (kTypeRows[i].word.front() != kTypeRows[i].initial) return false;
    if (kTypeRows[i].initial < 'A' || kTypeRows[i].initial > 'Z') return false;
    // Comparing with the earlier rows only is enough to meet each pair once.
    for (std::size_t j = 0; j < i; ++j) {
      if (kTypeRows[j].initial == kTypeRows[i].initial) return false;
    }
  }
  return true;
}
// A row out of place or a repeated initial stops the build instead of showing up on a screen.
static_assert(RowsInTypeOrder(),
              "rows in type order, each initial its word's first letter and its own capital");

}  // namespace

// The index is not range-checked, so the type must be one of the four enum values. The reference
// stays valid for the whole run.
const ProblemTypeRow& TypeRow(ProblemType type) {
  return kTypeRows[static_cast<std::size_t>(type)];
}

std::span<const ProblemTypeRow> ProblemTypeRows() { return kTypeRows; }

// The words are compared whole, so "addition" or a word with a trailing blank finds no row, and
// neither does an empty text.
std::optional<ProblemType> ProblemTypeNamed(std::string_view word) {
  for (const ProblemTypeRow& row : kTypeRows) {
    if (row.word == word) return row.type;
  }
  return std::nullopt;
}

}  // namespace tally

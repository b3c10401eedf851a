// The four kinds of problem, and in one row each everything that tells them
// apart as data: the word, the signs, the starting digits and the limits.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tally {

enum class ProblemType { kAddition, kSubtraction, kMultiplication, kDivision };

struct WorksheetFormat;

struct ProblemTypeRow {
  ProblemType type;
  std::string_view word;  // as the data file stores it and the screens show it
  char initial;           // the page letter and the lists' type column
  std::string_view sign;  // in the design samples; empty for Division, which draws "/" itself
  std::string_view printed_sign;  // on the worksheet pages: "div" for Division
  std::string_view preview_sign;  // on the miniature page: the CP437 division sign for Division
  // The digit counts the digit questions start from, on every entry.
  int start_top_digits;
  int start_middle_digits;
  int start_bottom_digits;
  int most_top_digits;
  int most_middle_digits;  // 0: the type has no middle number
  // A one-digit operand's lowest value: "1" for Division, so that no divisor is 0.
  std::string_view one_digit_floor;
  // Addition and Subtraction: every operand has the top number's decimals and db stays 0.
  bool one_decimal_count;
  int (*top_decimal_limit)(const WorksheetFormat&);
  int (*bottom_decimal_limit)(const WorksheetFormat&);  // 0: not asked
  int (*answer_decimal_limit)(const WorksheetFormat&);
  // The most problems across the page by problem width, from first_width on,
  // so that the printed problems fit.
  int first_width;
  std::span<const int> across_limits;
};

const ProblemTypeRow& TypeRow(ProblemType type);
// Every row, in type order.
std::span<const ProblemTypeRow> ProblemTypeRows();

// The type a word names exactly, case counting; nothing for any other text.
std::optional<ProblemType> ProblemTypeNamed(std::string_view word);

}  // namespace tally

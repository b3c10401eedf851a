// The definition of one worksheet, as the Create sequence fills it, the data
// file stores it and printing reads it, with the values derived from it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "design/problem_type.hpp"

namespace tally {

inline constexpr int kMaxFormatName = 20;

// For Division the top number is the divisor and the bottom the dividend;
// Addition and Subtraction keep db at 0, dt applying to every operand.
// Every member has an initializer, so that a designated initializer may leave
// out those it does not set without a missing-initializer warning.
struct WorksheetFormat {
  std::string name{};  // up to 20 characters; the Create sequence holds none
  // None when a record written by other means names no type we know; its
  // word is then kept as read, so that it is shown and written back unchanged.
  std::optional<ProblemType> problem_type{};
  std::string unknown_type_word{};
  int nh = 0;  // problems across the page
  int nv = 0;  // problems down the page
  int top_digits = 0;
  int middle_digits = 0;  // 0: no middle number (always so but for Addition)
  int bottom_digits = 0;
  int dt = 0;  // decimal places of the top number (every number for Addition, Subtraction)
  int db = 0;  // decimal places of the bottom number
  // NumberRange rows 1-3 (stored 0-based): the lowest and highest whole part of
  // each operand in problem order, each as many digits as its operand; a row
  // not in use holds two empty texts.
  std::array<std::string, 3> min_text{};
  std::array<std::string, 3> max_text{};
  bool operator==(const WorksheetFormat&) const = default;
};

// The largest of the three digit counts.
int LargestDigits(const WorksheetFormat& format);
// The largest of the top and bottom digits and of the middle digits when there is a middle number.
int WidestDigits(const WorksheetFormat& format);

// From here on the format's type must be known: one without throws
// std::bad_optional_access.
//
// The most decimal places the top and the bottom number may have: for
// Division 2 and 3; otherwise 4 when no operand has more than 2 digits, else 3.
// Addition and Subtraction ask for no bottom decimals (0).
int TopDecimalLimit(const WorksheetFormat& format);
int BottomDecimalLimit(const WorksheetFormat& format);
// The most decimal places of the answers: dt for Addition and Subtraction, the
// smaller of dt + db and 4 for Multiplication, 4 for Division.
int AnswerDecimalLimit(const WorksheetFormat& format);

// Characters of digits of the widest operand (Division: of divisor and dividend together).
int ProblemWidth(const WorksheetFormat& format);
// The most problems across the page for the problem width; 0 for a width no
// valid design has. The least is always 3.
int AcrossLimit(const WorksheetFormat& format);
inline constexpr int kMinAcross = 3;
inline constexpr int kMinDown = 3;
inline constexpr int kMaxDown = 10;

// The lowest and highest whole part of an operand of 1 to 4 digits, as text:
// "0" ("1" for Division), "10", "100", "1000"; "9", "99", "999", "9999".
std::string RangeFloor(int digits, ProblemType problem_type);
// The same floor as a number; 0 for a digit count no design has.
double RangeFloorValue(int digits, ProblemType problem_type);
std::string RangeCeiling(int digits);

}  // namespace tally

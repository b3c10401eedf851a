/*
 * Checks the view that turns a worksheet format's digit counts, decimals and range texts into a
 * list of operands with numeric bounds. Each table entry pairs a format with the operands expected
 * from it, and one loop compares them field by field in problem order.
 */
#include "design/operands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tally {
namespace {

using enum ProblemType;
using enum OperandRole;

// What the view gives of one operand, texts and numbers side by side.
struct Expected {
  OperandRole role;
  std::string label;
  int digits;
  int decimals;
  // Index into min_text and max_text, from 0: the bottom number has 1 without a middle number and
  // 2 with one.
  std::size_t range_row;
  // A text without a leading number gives 0, so min may exceed max, as with 10 and 0 in the
  // subtraction case.
  double min;
  double max;
};

struct Case {
  const char* name;
  WorksheetFormat format;
  std::vector<Expected> operands;
};

TEST(OperandsTest, GivesEachOperandInProblemOrder) {
  // Division and multiplication give the bottom operand db, while addition and subtraction use dt
  // throughout. The last case names no known type: its bottom takes db, and a middle count of -1
  // still yields a middle operand. There "12abc" reads as 12, " 7" as 7 and "x" as 0. Designated
  // initialisers must keep the order in which the fields are declared.
  const Case cases[] = {
      {"division: divisor then dividend, each with its own decimals",
       {.problem_type = kDivision,
        .top_digits = 1,
        .bottom_digits = 3,
        .dt = 1,
        .db = 2,
        .min_text = {"2", "100", ""},
        .max_text = {"9", "500", ""}},
       {{kDivisor, "Divisor", 1, 1, 0, 2, 9}, {kDividend, "Dividend", 3, 2, 1, 100, 500}}},
      {"multiplication: the bottom keeps db",
       {.problem_type = kMultiplication,
        .top_digits = 2,
        .bottom_digits = 1,
        .dt = 1,
        .db = 3,
        .min_text = {"10", "1", ""},
        .max_text = {"99", "9", ""}},
       {{kTop, "Top number", 2, 1, 0, 10, 99}, {kBottom, "Bottom number", 1, 3, 1, 1, 9}}},
      {"addition with a middle: every number has dt, the bottom from row 3",
       {.problem_type = kAddition,
        .top_digits = 3,
        .middle_digits = 2,
        .bottom_digits = 1,
        .dt = 2,
        .db = 4,
        .min_text = {"100", "10", "0"},
        .max_text = {"999", "99", "9"}},
       {{kTop, "Top number", 3, 2, 0, 100, 999},
        {kMiddle, "Middle number", 2, 2, 1, 10, 99},
        {kBottom, "Bottom number", 1, 2, 2, 0, 9}}},
      {"subtraction: the bottom has dt, not db",
       {.problem_type = kSubtraction,
        .top_digits = 2,
        .bottom_digits = 2,
        .dt = 3,
        .db = 1,
        .min_text = {"50", "10", ""},
        .max_text = {"99", "", ""}},
       {{kTop, "Top number", 2, 3, 0, 50, 99}, {kBottom, "Bottom number", 2, 3, 1, 10, 0}}},
      {"edited by hand: unknown type, a middle of -1, texts read as far as numbers go",
       {.unknown_type_word = "Fractions",
        .top_digits = 2,
        .middle_digits = -1,
        .bottom_digits = 7,
        .dt = 1,
        .db = 2,
        .min_text = {"x", "", "5"},
        .max_text = {"12abc", " 7", ""}},
       {{kTop, "Top number", 2, 1, 0, 0, 12},
        {kMiddle, "Middle number", -1, 1, 1, 0, 7},
        {kBottom, "Bottom number", 7, 2, 2, 5, 0}}},
  };
  for (const Case& c : cases) {
    const FormatOperands operands = Operands(c.format);
    // A mismatch has to stop the test, because the loop uses the size of one list to index both.
    ASSERT_EQ(operands.size(), c.operands.size()) << c.name;
    for (std::size_t k = 0; k < operands.size(); ++k) {
      const Operand& got = operands[k];
      const Expected& want = c.operands[k];
      SCOPED_TRACE(std::string(c.name) + ", operand " + std::to_string(k + 1));
      EXPECT_EQ(got.role, want.role);
      EXPECT_EQ(got.label, want.label);
      EXPECT_EQ(got.digits, want.digits);
      EXPECT_EQ(got.decimals, want.decimals);
      EXPECT_EQ(got.range_row, want.range_row);
      // Exact comparison of doubles works here because small whole numbers are represented
      // exactly.
      EXPECT_EQ(got.min, want.min);
      EXPECT_EQ(got.max, want.max);
    }
  }
}

}  // namespace
}  // namespace tally

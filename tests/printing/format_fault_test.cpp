/*
 * Checks which worksheet formats are accepted for printing and the exact wording given for those
 * that are not. FormatFault returns nothing for a format that passes and otherwise a message
 * naming the fault; AnswerDecimalsFault does the same for the places asked of the answers. Most
 * formats start from FullSpan, whose ranges fit their digits, so that a test can then spoil one
 * thing.
 */
#include "printing/format_fault.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "printing/job_text.hpp"

namespace tally {
namespace {

using enum ProblemType;

// The formats sit at or near the edges: ten across with one-digit operands, four places in a
// subtraction, and a division whose dividend has more digits than its divisor.
TEST(FormatFaultTest, DesignsOfTheCreateScreensPass) {
  const WorksheetFormat formats[] = {
      testing::FullSpan({.problem_type = kAddition,
                         .nh = 5,
                         .nv = 10,
                         .top_digits = 4,
                         .middle_digits = 4,
                         .bottom_digits = 4,
                         .dt = 3}),
      testing::FullSpan({.problem_type = kSubtraction,
                         .nh = 6,
                         .nv = 3,
                         .top_digits = 1,
                         .bottom_digits = 1,
                         .dt = 4}),
      testing::FullSpan({.problem_type = kMultiplication,
                         .nh = 10,
                         .nv = 10,
                         .top_digits = 1,
                         .bottom_digits = 1,
                         .dt = 1,
                         .db = 1}),
      testing::FullSpan({.problem_type = kDivision,
                         .nh = 3,
                         .nv = 3,
                         .top_digits = 3,
                         .bottom_digits = 4,
                         .dt = 2,
                         .db = 3}),
      testing::FullSpan({.problem_type = kDivision,
                         .nh = 6,
                         .nv = 3,
                         .top_digits = 1,
                         .bottom_digits = 1,
                         .dt = 1,
                         .db = 1}),
  };
  for (const WorksheetFormat& f : formats) {
    EXPECT_EQ(FormatFault(f), std::nullopt)
        << testing::TypeWord(*f.problem_type) << " " << f.top_digits;
  }
}

// The starting division allows 3 to 5 across, so 6 is refused here, although the one-digit
// division in the test above passes with 6: the upper limit moves with the operands' size. Row 0
// of the ranges is the divisor and row 1 the dividend, which is how the messages name them.
TEST(FormatFaultTest, FormatsNoDesignCouldMakeAreRefused) {
  struct Case {
    const char* name;
    std::function<void(WorksheetFormat&)> change;
    const char* fault;
  };
  const Case cases[] = {
      {"unknown type",
       [](WorksheetFormat& f) {
         // An empty type has to be caught before any rule that depends on the type. The word that
         // was read is kept in the format but does not appear in the message.
         f.problem_type = std::nullopt;
         f.unknown_type_word = "addition";
       },
       "unknown problem type"},
      {"NH below 3", [](WorksheetFormat& f) { f.nh = 2; }, "problems across must be 3 to 5"},
      {"NH above the across limit", [](WorksheetFormat& f) { f.nh = 6; },
       "problems across must be 3 to 5"},
      {"NV above 10", [](WorksheetFormat& f) { f.nv = 11; }, "problems down must be 3 to 10"},
      {"top digits 0", [](WorksheetFormat& f) { f.top_digits = 0; }, "digits out of range"},
      {"a middle number outside Addition", [](WorksheetFormat& f) { f.middle_digits = 1; },
       "digits out of range"},
      {"dividend digits below the divisor's", [](WorksheetFormat& f) { f.bottom_digits = 1; },
       "digits out of range"},
      {"divisor decimals 3", [](WorksheetFormat& f) { f.dt = 3; }, "decimal places out of range"},
      {"dividend decimals 0", [](WorksheetFormat& f) { f.db = 0; }, "decimal places out of range"},
      {"range text too short", [](WorksheetFormat& f) { f.max_text[1] = "9"; },
       "the dividend range does not fit its digits"},
      {"range text not digits", [](WorksheetFormat& f) { f.min_text[0] = "1x"; },
       "the divisor range does not fit its digits"},
      {"min above max", [](WorksheetFormat& f) { f.min_text[1] = "60", f.max_text[1] = "50"; },
       "the dividend has the min > the max"},
      {"a divisor range that reaches 0",
       [](WorksheetFormat& f) { f.top_digits = 1, f.min_text[0] = "0", f.max_text[0] = "9"; },
       "the divisor range reaches 0"},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so no change carries over to the next. The zero-divisor case
    // also lowers top_digits to 1, since "0" would otherwise be refused for its length.
    WorksheetFormat f = testing::FullSpan({.problem_type = kDivision,
                                           .nh = 4,
                                           .nv = 3,
                                           .top_digits = 2,
                                           .bottom_digits = 2,
                                           .dt = 1,
                                           .db = 1});
    c.change(f);
    // A format that wrongly passes gives an empty optional, which is unequal to any text, so that
    // fails here too.
    EXPECT_EQ(FormatFault(f), c.fault) << c.name;
  }
}

TEST(FormatFaultTest, OtherRangeFaultsNameTheirRow) {
  WorksheetFormat f = testing::FullSpan({.problem_type = kAddition,
                                         .nh = 3,
                                         .nv = 3,
                                         .top_digits = 2,
                                         .middle_digits = 2,
                                         .bottom_digits = 2,
                                         .dt = 1});
  // "05" has the right length and is below its max, so only the leading zero is left to object to.
  f.min_text[1] = "05";
  EXPECT_EQ(FormatFault(f), "the middle number range starts with 0");
  // A whole new format, so the "05" does not stay behind and hide the next fault.
  f = testing::FullSpan({.problem_type = kSubtraction,
                         .nh = 3,
                         .nv = 3,
                         .top_digits = 2,
                         .bottom_digits = 1,
                         .dt = 1});
  // The same fault as the dividend's above, but in a subtraction row 0 is called the top number.
  f.min_text[0] = "99", f.max_text[0] = "10";
  EXPECT_EQ(FormatFault(f), "the top number has the min > the max");
}

// With 1 and 2 places in its operands a product has at most 3, as in 1.5 x 2.25 = 3.375, so 3
// passes and 4 is refused. 0 is refused as well: an answer shows at least one place.
TEST(FormatFaultTest, AnswerDecimalsWithinTheTypeLimit) {
  const WorksheetFormat mul = testing::FullSpan({.problem_type = kMultiplication,
                                                 .nh = 3,
                                                 .nv = 3,
                                                 .top_digits = 2,
                                                 .bottom_digits = 1,
                                                 .dt = 1,
                                                 .db = 2});
  EXPECT_EQ(AnswerDecimalsFault(mul, 3), std::nullopt);
  EXPECT_EQ(AnswerDecimalsFault(mul, 4), "answer decimals must be 1 to 3");
  EXPECT_EQ(AnswerDecimalsFault(mul, 0), "answer decimals must be 1 to 3");
}

}  // namespace
}  // namespace tally

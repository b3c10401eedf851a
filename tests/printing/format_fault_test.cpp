#include "printing/format_fault.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "printing/job_text.hpp"

namespace tally {
namespace {

using enum ProblemType;

TEST(FormatFaultTest, DesignsOfTheCreateScreensPass) {
  const WorksheetFormat formats[] = {
      testing::FullSpanFormat(kAddition, 4, 4, 4, 3, 0, 5, 10),
      testing::FullSpanFormat(kSubtraction, 1, 0, 1, 4, 0, 6, 3),
      testing::FullSpanFormat(kMultiplication, 1, 0, 1, 1, 1, 10, 10),
      testing::FullSpanFormat(kDivision, 3, 0, 4, 2, 3, 3, 3),
      testing::FullSpanFormat(kDivision, 1, 0, 1, 1, 1, 6, 3),
  };
  for (const WorksheetFormat& f : formats) {
    EXPECT_EQ(FormatFault(f), std::nullopt)
        << testing::TypeWord(*f.problem_type) << " " << f.top_digits;
  }
}

TEST(FormatFaultTest, FormatsNoDesignCouldMakeAreRefused) {
  struct Case {
    const char* name;
    std::function<void(WorksheetFormat&)> change;
    const char* fault;
  };
  const Case cases[] = {
      {"unknown type",
       [](WorksheetFormat& f) {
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
    WorksheetFormat f = testing::FullSpanFormat(kDivision, 2, 0, 2, 1, 1, 4, 3);
    c.change(f);
    EXPECT_EQ(FormatFault(f), c.fault) << c.name;
  }
}

TEST(FormatFaultTest, OtherRangeFaultsNameTheirRow) {
  WorksheetFormat f = testing::FullSpanFormat(kAddition, 2, 2, 2, 1, 0, 3, 3);
  f.min_text[1] = "05";
  EXPECT_EQ(FormatFault(f), "the middle number range starts with 0");
  f = testing::FullSpanFormat(kSubtraction, 2, 0, 1, 1, 0, 3, 3);
  f.min_text[0] = "99", f.max_text[0] = "10";
  EXPECT_EQ(FormatFault(f), "the top number has the min > the max");
}

TEST(FormatFaultTest, AnswerDecimalsWithinTheTypeLimit) {
  const WorksheetFormat mul = testing::FullSpanFormat(kMultiplication, 2, 0, 1, 1, 2, 3, 3);
  EXPECT_EQ(AnswerDecimalsFault(mul, 3), std::nullopt);
  EXPECT_EQ(AnswerDecimalsFault(mul, 4), "answer decimals must be 1 to 3");
  EXPECT_EQ(AnswerDecimalsFault(mul, 0), "answer decimals must be 1 to 3");
}

}  // namespace
}  // namespace tally

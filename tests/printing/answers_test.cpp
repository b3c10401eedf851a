#include "printing/answers.hpp"

#include <gtest/gtest.h>

#include "console/numtext.hpp"
#include "printing/job_text.hpp"

namespace tally {
namespace {

TEST(FieldPictureTest, PicturesOfThePages) {
  struct Case {
    const char* name;
    const char* picture;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"right-aligned with its decimals", "######.##", 3.333333, "     3.33"},
      {"a zero before the point", "###.##", 0.45, "  0.45"},
      {"an operator and a blank before the field", "+ ###.##", 7.5, "+   7.50"},
      {"a literal blank before the field", " ##.##", 1.25, "  1.25"},
      {"too wide is written whole after %", "##.#", 123.45, "%123.5"},
      {"a slash between the numbers", " / ###.##", 220.79, " / 220.79"},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldPicture(c.picture, c.value), c.text) << c.name;
}

ProblemSet OneProblem(double first, double second, double third = 0) {
  ProblemSet set = MakeProblemSet(1, 1, 1);
  set.tables[0].At(1, 1, 1) = first;
  set.tables[1].At(1, 1, 1) = second;
  set.tables[2].At(1, 1, 1) = third;
  return set;
}

TEST(AnswerTest, AnswersAsPrinted) {
  struct Case {
    const char* name;
    WorksheetFormat format;
    int decimals;
    ProblemSet problems;
    const char* text;
  };
  const Case cases[] = {
      {"10.0 div 3.0 at 2 places is 3.33 in 9 places",
       testing::FullSpanFormat(kDivision, 2, 0, 2, 1, 1, 3, 3), 2, OneProblem(3.0, 10.0),
       "     3.33"},
      {"equal subtraction operands give 0 with d zeros",
       testing::FullSpanFormat(kSubtraction, 2, 0, 2, 2, 0, 4, 3), 2, OneProblem(12.34, 12.34),
       "              0.00"},
      {"1.005 rounds up as a pupil rounds it",
       testing::FullSpanFormat(kAddition, 1, 0, 1, 3, 0, 4, 3), 2, OneProblem(0.502, 0.503),
       "             1.01"},
      {"three numbers are added with a middle number",
       testing::FullSpanFormat(kAddition, 1, 1, 1, 1, 0, 4, 3), 1, OneProblem(1.1, 2.2, 3.3),
       "               6.6"},
      {"without one the third table is ignored",
       testing::FullSpanFormat(kAddition, 1, 0, 1, 1, 0, 4, 3), 1, OneProblem(1.1, 2.2, 3.3),
       "               3.3"},
      {"3 by 2 digit product has 8 whole positions",
       testing::FullSpanFormat(kMultiplication, 3, 0, 2, 1, 1, 4, 3), 2, OneProblem(1.5, 2.5),
       "       3.75"},
      {"a 4 by 1 digit product at NH 6 and 4 places keeps 6 answers within 80 columns",
       testing::FullSpanFormat(kMultiplication, 4, 0, 1, 1, 3, 6, 3), 4, OneProblem(9999.9, 9.999),
       "   99989.0001"},
      {"a quotient of 7 whole digits is written after %",
       testing::FullSpanFormat(kDivision, 1, 0, 4, 2, 3, 3, 3), 1, OneProblem(0.001, 9999.999),
       "%9999999.0"},
  };
  for (const Case& c : cases) {
    const double answer = ProblemAnswer(c.format, c.problems, 1, 1, 1);
    EXPECT_EQ(AnswerText(AnswerPicture(c.format, c.decimals), answer), c.text) << c.name;
  }
}

}  // namespace
}  // namespace tally

/*
 * Holds the program's printed answers against texts known beforehand. Two tests use tables of
 * single problems whose texts were worked out by hand; a sweep draws problems for the designs of
 * EveryDesign and recomputes their answers in whole numbers, apart from the program's own
 * arithmetic. An answer takes the same path in both: a ProblemSet cell goes through ProblemAnswer,
 * and AnswerText lays the result out in the picture that AnswerPicture gives for the format and
 * the decimals. Texts are compared whole, so a wrong column width fails just as a wrong digit
 * does.
 */
#include "printing/answers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/clock.hpp"
#include "console/text/numtext.hpp"
#include "printing/answer_check.hpp"
#include "printing/format_fault.hpp"
#include "printing/job_text.hpp"
#include "printing/problem_generation.hpp"
#include "printing/problem_random.hpp"

namespace tally {
namespace {

using enum ProblemType;
using testing::EveryDesign;
using testing::ExpectedAnswer;
using testing::ExpectedText;
using testing::OperandText;
using testing::RoundedByHand;
using testing::TextUnits;

// Characters outside the # field are copied, and the number is right-aligned in the field, its
// point counted. In "+ ###.##" the field is 6 wide, so 7.5 becomes two blanks and 7.50 after the
// "+ ". A number that does not fit is not cut: "##.#" has 4 places, 123.5 needs 5, and the text
// grows to 6 with its %.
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

// The operands go in by table, not in the order a problem is spoken: for a division the first is
// the divisor, so 10.0 div 3.0 is OneProblem(3.0, 10.0). For a subtraction the second is taken
// from the first.
ProblemSet OneProblem(double first, double second, double third = 0) {
  // One column, one row and one page are enough although the formats ask for more, since the tests
  // read only cell 1, 1, 1; the cells count from 1.
  ProblemSet set = MakeProblemSet(1, 1, 1);
  set.tables[0].At(1, 1, 1) = first;
  set.tables[1].At(1, 1, 1) = second;
  set.tables[2].At(1, 1, 1) = third;
  return set;
}

// The leading blanks are part of what is tested, because they keep the columns of the key in line:
// the 4-place product takes 13 characters, and 6 of those make 78. In the 1.005 case the nearest
// double lies just below 1.005, so rounding that double would give 1.00 where the decimals give
// 1.01.
TEST(AnswerTest, AnswersAsPrinted) {
  struct Case {
    const char* name;
    WorksheetFormat format;
    // The places the answer is printed with; the operands' own places are in the format, as dt and
    // db.
    int decimals;
    ProblemSet problems;
    const char* text;
  };
  const Case cases[] = {
      {"10.0 div 3.0 at 2 places is 3.33 in 9 places",
       testing::FullSpan({.problem_type = kDivision,
                          .nh = 3,
                          .nv = 3,
                          .top_digits = 2,
                          .bottom_digits = 2,
                          .dt = 1,
                          .db = 1}),
       2, OneProblem(3.0, 10.0), "     3.33"},
      {"equal subtraction operands give 0 with d zeros",
       testing::FullSpan({.problem_type = kSubtraction,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 2,
                          .bottom_digits = 2,
                          .dt = 2}),
       2, OneProblem(12.34, 12.34), "              0.00"},
      {"1.005 rounds up as a pupil rounds it",
       testing::FullSpan({.problem_type = kAddition,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 1,
                          .bottom_digits = 1,
                          .dt = 3}),
       2, OneProblem(0.502, 0.503), "             1.01"},
      {"three numbers are added with a middle number",
       testing::FullSpan({.problem_type = kAddition,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 1,
                          .middle_digits = 1,
                          .bottom_digits = 1,
                          .dt = 1}),
       1, OneProblem(1.1, 2.2, 3.3), "               6.6"},
      {"without one the third table is ignored",
       testing::FullSpan({.problem_type = kAddition,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 1,
                          .bottom_digits = 1,
                          .dt = 1}),
       1, OneProblem(1.1, 2.2, 3.3), "               3.3"},
      {"3 by 2 digit product has 8 whole positions",
       testing::FullSpan({.problem_type = kMultiplication,
                          .nh = 4,
                          .nv = 3,
                          .top_digits = 3,
                          .bottom_digits = 2,
                          .dt = 1,
                          .db = 1}),
       2, OneProblem(1.5, 2.5), "       3.75"},
      {"a 4 by 1 digit product at NH 6 and 4 places keeps 6 answers within 80 columns",
       testing::FullSpan({.problem_type = kMultiplication,
                          .nh = 6,
                          .nv = 3,
                          .top_digits = 4,
                          .bottom_digits = 1,
                          .dt = 1,
                          .db = 3}),
       4, OneProblem(9999.9, 9.999), "   99989.0001"},
      {"a quotient of 7 whole digits is written after %",
       testing::FullSpan({.problem_type = kDivision,
                          .nh = 3,
                          .nv = 3,
                          .top_digits = 1,
                          .bottom_digits = 4,
                          .dt = 2,
                          .db = 3}),
       1, OneProblem(0.001, 9999.999), "%9999999.0"},
  };
  for (const Case& c : cases) {
    // ProblemAnswer is not told the decimals; they come in only with the picture, so rounding
    // belongs to the layout step.
    const ExactAnswer answer = ProblemAnswer(c.format, c.problems, 1, 1, 1);
    EXPECT_EQ(AnswerText(AnswerPicture(c.format, c.decimals), answer), c.text) << c.name;
  }
}

// A tie is judged on the decimals: 894 - 629 is 265 hundredths, exactly half way between 2.6 and
// 2.7. Below zero the same tie must give -2.7, where rounding half up would give -2.6.
TEST(AnswerTest, ExactTiesRoundHalfAwayFromZero) {
  struct Case {
    const char* name;
    WorksheetFormat format;
    int decimals;
    ProblemSet problems;
    const char* text;
  };
  // The record "F081","Subtraction",9,8,1,0,1,2,0,"6","9","6","9","","".
  const WorksheetFormat f081{.problem_type = kSubtraction,
                             .nh = 9,
                             .nv = 8,
                             .top_digits = 1,
                             .bottom_digits = 1,
                             .dt = 2,
                             .min_text = {"6", "6", ""},
                             .max_text = {"9", "9", ""}};
  // The last case is a near miss, not a tie: 9.974 div 9.5 is 1.04989..., and rounding it to 1.05
  // first and then to one place would wrongly give 1.1.
  const Case cases[] = {
      {"8.94 - 6.29 is 2.65, which rounds up", f081, 1, OneProblem(8.94, 6.29), "    2.7"},
      {"947.14 - 0.19 is 946.95, which rounds up",
       testing::FullSpan({.problem_type = kSubtraction,
                          .nh = 6,
                          .nv = 5,
                          .top_digits = 3,
                          .bottom_digits = 1,
                          .dt = 2}),
       1, OneProblem(947.14, 0.19), "      947.0"},
      {"1820.250 + 2500.711 + 149.494 is 4470.455, which rounds up",
       testing::FullSpan({.problem_type = kAddition,
                          .nh = 5,
                          .nv = 4,
                          .top_digits = 4,
                          .middle_digits = 4,
                          .bottom_digits = 3,
                          .dt = 3}),
       2, OneProblem(1820.250, 2500.711, 149.494), "      4470.46"},
      {"319.839 div 3.54 is 90.35, which rounds up",
       testing::FullSpan({.problem_type = kDivision,
                          .nh = 4,
                          .nv = 5,
                          .top_digits = 1,
                          .bottom_digits = 3,
                          .dt = 2,
                          .db = 3}),
       1, OneProblem(3.54, 319.839), "    90.4"},
      {"a difference below 0 rounds away from zero", f081, 1, OneProblem(6.29, 8.94), "   -2.7"},
      {"9.974 div 9.5 is 1.0499 and a little less, which rounds down",
       testing::FullSpan({.problem_type = kDivision,
                          .nh = 5,
                          .nv = 5,
                          .top_digits = 1,
                          .bottom_digits = 1,
                          .dt = 1,
                          .db = 3}),
       1, OneProblem(9.5, 9.974), "     1.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerText(AnswerPicture(c.format, c.decimals),
                         ProblemAnswer(c.format, c.problems, 1, 1, 1)),
              c.text)
        << c.name;
  }
}

// Each problem is drawn once and then checked at every number of decimals its format allows, so
// one pair of operands can be a tie at one place and exact at another.
TEST(AnswerTest, EveryGeneratedAnswerIsTheExactAnswerRounded) {
  constexpr int kPages = 5;
  std::uint32_t state = kProblemRandomStart;
  FakeClock clock;
  // Mismatches are gathered rather than reported one by one, so that a fault touching many designs
  // still ends in one readable message.
  std::vector<std::string> wrong;
  int ties = 0;
  for (const WorksheetFormat& f : EveryDesign()) {
    clock.Advance(1.37);
    const std::optional<ProblemSet> set = GenerateProblems(f, kPages, state, clock);
    // Must stop the test, not just mark it failed, since the set is dereferenced below.
    ASSERT_TRUE(set) << testing::TypeWord(*f.problem_type);
    const std::array<OperandSource, 3> sources = OperandSources(f);
    for (int decimals = 1; decimals <= AnswerDecimalLimit(f); ++decimals) {
      const std::string picture = AnswerPicture(f, decimals);
      for (int page = 1; page <= kPages; ++page) {
        for (int row = 1; row <= f.nv; ++row) {
          for (int column = 1; column <= f.nh; ++column) {
            std::string operands[3];
            std::int64_t units[3] = {0, 0, 0};
            for (std::size_t t = 0; t < 3; ++t) {
              // A table with range_row 0 holds no operand of this format. Its units stay 0, which
              // adds nothing to a sum, and its text stays empty in the message.
              if (sources[t].range_row == 0) continue;
              // The cell is addressed column first, then row, then page. OperandText also fails
              // the test if the double is not exactly the one its printed places read back as,
              // without which the whole-number check would start from other operands.
              operands[t] = OperandText(set->tables[t].At(column, row, page), sources[t].decimals);
              units[t] = TextUnits(operands[t]);
            }
            // For 8.94 - 6.29 at 1 decimal the units are 894 and 629: the fraction 265/100 scaled
            // by 10 is 2650/100, which gives 27 units, and the remainder 50 is half of 100, so tie
            // is set.
            const ExpectedAnswer expected =
                RoundedByHand(f, units[0], units[1], units[2], decimals);
            ties += expected.tie;
            const std::string printed =
                AnswerText(picture, ProblemAnswer(f, *set, column, row, page));
            // The width comes from the program's picture, so this checks the digits, the padding
            // and the % of an overflow, but not whether the picture itself is wide enough; the
            // tables above pin widths.
            const std::string text = ExpectedText(expected.units, decimals, picture.size());
            if (printed != text) {
              wrong.push_back(testing::TypeWord(*f.problem_type) + " " + operands[0] + " " +
                              operands[1] + " " + operands[2] + " at " + std::to_string(decimals) +
                              " printed \"" + printed + "\", not \"" + text + "\"");
            }
          }
        }
      }
    }
  }
  // Without ties among them the run would prove nothing about them.
  EXPECT_GT(ties, 0);
  std::string first_wrong;
  // Ten examples are enough to find the fault; the full count is printed with them.
  for (std::size_t i = 0; i < wrong.size() && i < 10; ++i) first_wrong += "\n" + wrong[i];
  EXPECT_TRUE(wrong.empty()) << wrong.size()
                             << " answers differ from the exact ones:" << first_wrong;
}

}  // namespace
}  // namespace tally

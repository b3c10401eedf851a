/*
 * Checks the sample window that shows the shape of a problem with a d for each digit, and the
 * choice made under it. SampleTest compares rows 5 to 10 of the screen for additions,
 * subtractions, multiplications and divisions. A dt of 0 selects the form with digits only, which
 * waits for a key, while the form with decimals draws and returns at once. SampleChoiceTest covers
 * what Enter, Esc and other keys do in the waiting form.
 */
#include "design/problem_sample.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design_rows.hpp"

namespace tally {
namespace {

using enum ProblemType;

using testing::ExpectRow;
using testing::Harness;
using testing::Piece;

struct SampleRow {
  // Screen row. With no middle number the top number stands on row 7, directly above the bottom
  // one on row 8, and row 6 stays empty.
  int row;
  std::vector<Piece> pieces;  // inside the window
};

struct SampleCase {
  const char* name;
  ProblemDigits digits;
  int dt, db;
  std::vector<SampleRow> rows;  // every other row of 6-9 shows an empty window row
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class SampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTest, DrawsEveryRowOfTheWindow) {
  const SampleCase& c = GetParam();
  Harness h;
  testing::PaintDesktop(h);
  const bool digits_only = c.dt == 0;
  const bool returned =
      h.Run([&](Context& ctx) { ShowProblemSample(ctx.con, c.digits, c.dt, c.db); });
  // Digits only waits for Enter or Esc; with decimals it only draws.
  EXPECT_EQ(returned, !digits_only);

  // The form with decimals has the wider window, 18 columns inside (26 to 43) against 15. The
  // widest division, "ddd.dd / dddd.ddd", needs 17 of them.
  const int left = digits_only ? 26 : 25;
  const int right = digits_only ? 42 : 44;
  for (int row = 5; row <= 10; ++row) {
    std::vector<Piece> pieces{{left, "│"}, {right, "│██"}};
    for (const SampleRow& drawn : c.rows) {
      if (drawn.row == row) pieces.insert(pieces.end(), drawn.pieces.begin(), drawn.pieces.end());
    }
    ExpectRow(h, row, pieces, {{1, 'G'}, {left, 'B'}, {right + 1, 'G'}});
  }
}

// The counts are the top, middle and bottom digits, and 0 means no middle number. The divisions
// put the divisor's count first and the dividend's in both other places.
const ProblemDigits kAdd4_2{kAddition, "+", 4, 0, 2};
const ProblemDigits kAdd222{kAddition, "+", 2, 2, 2};
const ProblemDigits kAdd444{kAddition, "+", 4, 4, 4};
const ProblemDigits kSub31{kSubtraction, "-", 3, 0, 1};
const ProblemDigits kMul32{kMultiplication, "x", 3, 0, 2};
const ProblemDigits kDiv24{kDivision, "", 2, 4, 4};
const ProblemDigits kDiv23{kDivision, "", 2, 3, 3};
const ProblemDigits kDiv34{kDivision, "", 3, 4, 4};
const ProblemDigits kDiv11{kDivision, "", 1, 1, 1};

// Numbers are aligned by their right end, not by the decimal point: "ddd.dd" covers columns 33 to
// 38 and "dd.d" 35 to 38. The sign stands two columns left of the longest number, and the line
// below is as long as that number. In a division the line is one longer than the dividend and
// starts over the space after the slash: "dd / dddd" from column 30 has its dividend at 35 to 38
// and its line at 34 to 38.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SampleTest,
    ::testing::Values(
        SampleCase{"Addition4NoMiddle2DigitsOnly",
                   kAdd4_2,
                   0,
                   0,
                   {{7, {{33, "dddd"}}}, {8, {{31, "+"}, {35, "dd"}}}, {9, {{33, "----"}}}}},
        SampleCase{"Addition222OneDecimal",
                   kAdd222,
                   1,
                   0,
                   {{6, {{34, "dd.d"}}},
                    {7, {{34, "dd.d"}}},
                    {8, {{32, "+"}, {34, "dd.d"}}},
                    {9, {{34, "----"}}}}},
        SampleCase{"AdditionWidest444ThreeDecimals",
                   kAdd444,
                   3,
                   0,
                   {{6, {{32, "dddd.ddd"}}},
                    {7, {{32, "dddd.ddd"}}},
                    {8, {{30, "+"}, {32, "dddd.ddd"}}},
                    {9, {{32, "--------"}}}}},
        SampleCase{"Subtraction31DigitsOnly",
                   kSub31,
                   0,
                   0,
                   {{7, {{33, "ddd"}}}, {8, {{31, "-"}, {35, "d"}}}, {9, {{33, "---"}}}}},
        SampleCase{"Multiplication32DigitsOnly",
                   kMul32,
                   0,
                   0,
                   {{7, {{33, "ddd"}}}, {8, {{31, "x"}, {34, "dd"}}}, {9, {{33, "---"}}}}},
        SampleCase{"Multiplication32TwoAndOneDecimals",
                   kMul32,
                   2,
                   1,
                   {{7, {{33, "ddd.dd"}}}, {8, {{31, "x"}, {35, "dd.d"}}}, {9, {{33, "------"}}}}},
        SampleCase{
            "Division24DigitsOnly", kDiv24, 0, 0, {{7, {{34, "_____"}}}, {8, {{30, "dd / dddd"}}}}},
        SampleCase{"Division11DigitsOnly", kDiv11, 0, 0, {{7, {{35, "__"}}}, {8, {{32, "d / d"}}}}},
        SampleCase{"Division23OneAndTwoDecimals",
                   kDiv23,
                   1,
                   2,
                   {{7, {{35, "_______"}}}, {8, {{29, "dd.d / ddd.dd"}}}}},
        SampleCase{"DivisionWidest34TwoAndThreeDecimals",
                   kDiv34,
                   2,
                   3,
                   {{7, {{34, "_________"}}}, {8, {{26, "ddd.dd / dddd.ddd"}}}}}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

TEST(SampleChoiceTest, EnterContinuesEscReselectsOtherKeysDoNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    SampleChoice choice;
  };
  const Case cases[] = {{"Enter", {"Enter"}, SampleChoice::kContinue},
                        {"Esc", {"Esc"}, SampleChoice::kReselect},
                        {"OthersFirst",
                         {"Up", "F10", "Right", "Backspace", "Tab", "Enter"},
                         SampleChoice::kContinue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    testing::PaintDesktop(h);
    for (const std::string& key : c.keys) h.keys.Press(key);
    // Starts empty so that a run which assigns no choice cannot match an expected one.
    std::optional<SampleChoice> choice;
    ASSERT_TRUE(h.Run([&](Context& ctx) { choice = ShowProblemSample(ctx.con, kAdd4_2, 0, 0); }));
    EXPECT_EQ(choice, c.choice);
    // The prompts go; the sample stays.
    EXPECT_EQ(h.Row(22), std::string(80, ' '));
    EXPECT_EQ(h.Row(23), std::string(80, ' '));
    EXPECT_EQ(h.Text(7, 33, 4), "dddd");
  }
}

TEST(SampleChoiceTest, PromptsWaitUnderTheSample) {
  Harness h;
  testing::PaintDesktop(h);
  // Neither key is an answer, so the script runs out with the prompts still on the screen, where
  // the test can read them.
  h.keys.Press("Down").Type("q");
  EXPECT_FALSE(h.Run([&](Context& ctx) { ShowProblemSample(ctx.con, kAdd4_2, 0, 0); }));
  ExpectRow(h, 22, {{31, "<Enter> to continue"}}, {{1, 'G'}});
  ExpectRow(h, 23, {{29, "<Esc> to reselect problem"}}, {{1, 'G'}});
}

}  // namespace
}  // namespace tally

/*
 * Runs the steps that ask for the number of digits and checks the sample window, the question rows
 * and the stored counts. One parameterized test serves all the types: each case queues its keys,
 * SelectDigits picks the step for the type, and the screen is compared where the keys ran out or
 * the step returned. Cases that stop early show a question in progress; finished ones also check
 * the counts. Rows a case does not list are expected blank, apart from the window's frame, so its
 * tables name only the rows with text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/addition_digits.hpp"
#include "design/division_digits.hpp"
#include "design/sub_mul_digits.hpp"
#include "design_rows.hpp"

namespace tally {
namespace {

using enum ProblemType;

using testing::ExpectRow;
using testing::Harness;
using testing::Piece;

// The columns in the pieces are screen columns, not offsets inside the window.
struct RowPieces {
  int row;
  std::vector<Piece> pieces;
};

// The tables fill this by position. The three counts at the end stand next to each other with the
// same type, so a swapped pair would still compile.
struct DigitsCase {
  const char* name;
  ProblemType type;
  std::vector<std::string> keys;  // one character is typed, a longer name pressed
  // The expected result of Run: false means the step was still waiting for a key when the list
  // ended.
  bool finished;
  std::vector<RowPieces> sample;     // inside the window, rows 5-10
  std::vector<RowPieces> questions;  // rows 22 and 23 (only addition clears its last one)
  // Cases that do not finish carry zeros here, which are not compared.
  int top, middle, bottom;           // when finished
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DigitsCase. Without it a failure would print the case as raw bytes instead of its name.
void PrintTo(const DigitsCase& c, std::ostream* os) { *os << c.name; }

// Subtraction and multiplication share one step, which is told the type; the other two have their
// own. The caller must have set problem_type, since the last branch takes its value.
void SelectDigits(Context& ctx, WorksheetFormat& f) {
  if (f.problem_type == kAddition) {
    SelectAdditionDigits(ctx.con, f);
  } else if (f.problem_type == kDivision) {
    SelectDivisionDigits(ctx.con, f);
  } else {
    SelectSubMulDigits(ctx.con, f.problem_type.value(), f);
  }
}

// Gives the first entry for the row, so a second entry for the same row would be ignored. A row
// without an entry gives no pieces, which ExpectRow reads as blank: this is how row 6 is checked
// to be empty when addition has only two numbers.
std::vector<Piece> PiecesOn(const std::vector<RowPieces>& rows, int row) {
  for (const RowPieces& r : rows) {
    if (r.row == row) return r.pieces;
  }
  return {};
}

// Holds no state of its own; it ties the three suites below to the one test body.
class DigitsTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DigitsTest, SampleAndQuestionsFollowTheAnswers) {
  const DigitsCase& c = GetParam();
  Harness h;
  testing::PaintDesktop(h);
  for (const std::string& key : c.keys) {
    if (key.size() == 1) {
      h.keys.Type(key);
    } else {
      h.keys.Press(key);
    }
  }
  WorksheetFormat format;
  format.problem_type = c.type;
  // The counts the sequence starts each type from; the step overwrites them.
  format.top_digits = c.type == kDivision ? 2 : 1;
  // Addition is the only type to start with a middle number. TwoNumbers expects 0 there, so "x"
  // has to store a zero over this 1; leaving the count alone would fail.
  format.middle_digits = c.type == kAddition ? 1 : 0;
  format.bottom_digits = c.type == kDivision ? 4 : 1;
  // The keys are already queued, and format is captured by reference, so the counts the step
  // stores can be read after the run.
  EXPECT_EQ(h.Run([&](Context& ctx) { SelectDigits(ctx, format); }), c.finished);

  // The corners stand at columns 26 and 42 with 15 line cells between them. The top border has no
  // shadow beside it, unlike the rows below.
  ExpectRow(h, 4, {{26, "┌───────────────┐"}}, {{1, 'G'}, {26, 'B'}, {43, 'G'}});
  for (int row = 5; row <= 10; ++row) {
    // The frame comes first and the sample is written over the blanks between its borders. The
    // widest sample, "+ dddd ◄-" from column 31, ends at 39, short of the border at 42. One run of
    // 'B' covers both, so the sample must have the colours of the frame.
    std::vector<Piece> pieces{{26, "│"}, {42, "│██"}};
    for (const Piece& p : PiecesOn(c.sample, row)) pieces.push_back(p);
    ExpectRow(h, row, pieces, {{1, 'G'}, {26, 'B'}, {43, 'G'}});
  }
  // Rows 21 and 24 are checked too, though no case lists them, so text that spills out of the
  // question rows is noticed.
  for (int row = 21; row <= 24; ++row) ExpectRow(h, row, PiecesOn(c.questions, row), {{1, 'G'}});
  if (c.finished) {
    EXPECT_EQ(format.top_digits, c.top);
    EXPECT_EQ(format.middle_digits, c.middle);
    EXPECT_EQ(format.bottom_digits, c.bottom);
  }
}

// GoogleTest puts this after the test name, so each name must be unique within its suite and hold
// only letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<DigitsCase>& info) { return info.param.name; }

// Shared by addition, which asks from column 13, and subtraction, which asks from column 15. The
// bottom question here is the form for a limit of 4; smaller limits have their own wording in the
// tables.
const std::string kTopQuestion = "Select number of digits for top number 1, 2, 3 or 4: ";
const std::string kBottomQuestion4 = "Select number of digits for bottom number 1, 2, 3 or 4: ";

// The arrow marks the number being asked for. A number stands as "dddd" until it is answered, then
// shrinks to its width against the right edge: "2" turns "dddd" into "    dd". A small "x" drops
// the middle number, and the top one then moves down from row 6 to row 7. The last answer is not
// drawn: TwoNumbers stores 2 for the bottom while the sample still reads "+ dddd ◄-". The bottom
// may be wider than the others, as 1, 2 and 4 show.
INSTANTIATE_TEST_SUITE_P(
    Addition, DigitsTest,
    ::testing::Values(
        DigitsCase{"StartAsksTop",
                   kAddition,
                   {},
                   false,
                   {{6, {{31, "  dddd ◄-"}}},
                    {7, {{31, "  dddd"}}},
                    {8, {{31, "+ dddd"}}},
                    {9, {{31, "  ----"}}}},
                   {{22, {{13, kTopQuestion}}}},
                   0,
                   0,
                   0},
        DigitsCase{"OtherKeysIgnoredThenTopTwo",
                   kAddition,
                   {"0", "5", "9", "x", "Enter", "Esc", "Up", "F10", "2"},
                   false,
                   {{6, {{31, "    dd"}}},
                    {7, {{31, "  dddd ◄-"}}},
                    {8, {{31, "+ dddd"}}},
                    {9, {{31, "  ----"}}}},
                   {{22, {{13, "Select number of digits for middle number 1, 2, 3 or 4"}}},
                    {23, {{13, "         Enter x to omit the middle number: "}}}},
                   0,
                   0,
                   0},
        DigitsCase{"CapitalXIgnoredMiddleThree",
                   kAddition,
                   {"2", "X", "0", "Esc", "3"},
                   false,
                   {{6, {{31, "    dd"}}},
                    {7, {{31, "   ddd"}}},
                    {8, {{31, "+ dddd ◄-"}}},
                    {9, {{31, "  ----"}}}},
                   {{22, {{13, kBottomQuestion4}}}},
                   0,
                   0,
                   0},
        DigitsCase{"SmallXOmitsMiddle",
                   kAddition,
                   {"1", "x"},
                   false,
                   {{7, {{31, "     d"}}}, {8, {{31, "+ dddd ◄-"}}}, {9, {{31, "  ----"}}}},
                   {{22, {{13, kBottomQuestion4}}}},
                   0,
                   0,
                   0},
        DigitsCase{"BottomWiderThanTheRest",
                   kAddition,
                   {"1", "2", "7", "4"},
                   true,
                   {{6, {{31, "     d"}}},
                    {7, {{31, "    dd"}}},
                    {8, {{31, "+ dddd ◄-"}}},
                    {9, {{31, "  ----"}}}},
                   {},
                   1,
                   2,
                   4},
        DigitsCase{"TwoNumbers",
                   kAddition,
                   {"3", "x", "5", "2"},
                   true,
                   {{7, {{31, "   ddd"}}}, {8, {{31, "+ dddd ◄-"}}}, {9, {{31, "  ----"}}}},
                   {},
                   3,
                   0,
                   2}),
    CaseName);

// The bottom number may not be wider than the top one. After "3" the sample's lower number and its
// line shrink to three, and the question offers 1 to 3, so in TopThreeIgnoresFour the "4" is
// passed over and the second "3" is taken. After "1" only one width is left: no question follows,
// the step returns with 1 and 1, and row 22 is blank. In the other finished cases the last
// question stays on the screen.
INSTANTIATE_TEST_SUITE_P(
    SubtractionMultiplication, DigitsTest,
    ::testing::Values(
        DigitsCase{"SubtractionStartAsksTop",
                   kSubtraction,
                   {},
                   false,
                   {{7, {{30, "  dddd ◄-"}}}, {8, {{30, "- dddd"}}}, {9, {{30, "  ----"}}}},
                   {{22, {{15, kTopQuestion}}}},
                   0,
                   0,
                   0},
        DigitsCase{"MultiplicationTopThreeAsksUpToThree",
                   kMultiplication,
                   {"0", "5", "3"},
                   false,
                   {{7, {{30, "   ddd"}}}, {8, {{30, "x  ddd ◄-"}}}, {9, {{30, "   ---"}}}},
                   {{22, {{15, "Select number of digits for bottom number 1, 2 or 3: "}}}},
                   0,
                   0,
                   0},
        DigitsCase{"TopThreeIgnoresFour",
                   kMultiplication,
                   {"3", "4", "3"},
                   true,
                   {{7, {{30, "   ddd"}}}, {8, {{30, "x  ddd ◄-"}}}, {9, {{30, "   ---"}}}},
                   {{22, {{15, "Select number of digits for bottom number 1, 2 or 3: "}}}},
                   3,
                   0,
                   3},
        DigitsCase{"SubtractionTopTwo",
                   kSubtraction,
                   {"2"},
                   false,
                   {{7, {{30, "    dd"}}}, {8, {{30, "-   dd ◄-"}}}, {9, {{30, "    --"}}}},
                   {{22, {{15, "Select number of digits for bottom number 1 or 2: "}}}},
                   0,
                   0,
                   0},
        DigitsCase{"TopFour",
                   kSubtraction,
                   {"4", "9", "Enter", "4"},
                   true,
                   {{7, {{30, "  dddd"}}}, {8, {{30, "- dddd ◄-"}}}, {9, {{30, "  ----"}}}},
                   {{22, {{15, kBottomQuestion4}}}},
                   4,
                   0,
                   4},
        DigitsCase{"TopOneAsksNoBottom",
                   kMultiplication,
                   {"1"},
                   true,
                   {{7, {{30, "     d"}}}, {8, {{30, "x    d ◄-"}}}, {9, {{30, "     -"}}}},
                   {},
                   1,
                   0,
                   1}),
    CaseName);

// The divisor is stored as the top count and the dividend as the bottom one. The dividend must be
// at least as wide as the divisor: after "3" the keys "1" and "2" are ignored and "4" is taken.
// The arrow starts at column 31 over the divisor, then moves to 37 over the dividend, and the bar
// must be gone from that row. The dividend's answer is not drawn, so OneByOne stores 1 and 1 while
// the sample still reads "d / dddd".
INSTANTIATE_TEST_SUITE_P(
    Division, DigitsTest,
    ::testing::Values(DigitsCase{"StartAsksDivisor",
                                 kDivision,
                                 {},
                                 false,
                                 {{7, {{31, "↓   _____"}}}, {8, {{30, "ddd / dddd"}}}},
                                 {{22, {{22, "How many digits in divisor 1, 2 or 3: "}}}},
                                 0,
                                 0,
                                 0},
                      DigitsCase{"DivisorTwoAfterIgnoredKeys",
                                 kDivision,
                                 {"0", "4", "9", "Down", "2"},
                                 false,
                                 {{7, {{37, "↓"}}}, {8, {{30, " dd / dddd"}}}},
                                 {{22, {{22, "How many digits in dividend 2, 3, or 4: "}}}},
                                 0,
                                 0,
                                 0},
                      DigitsCase{"DivisorTwoIgnoresDividendOne",
                                 kDivision,
                                 {"2", "1", "3"},
                                 true,
                                 {{7, {{37, "↓"}}}, {8, {{30, " dd / dddd"}}}},
                                 {{22, {{22, "How many digits in dividend 2, 3, or 4: "}}}},
                                 2,
                                 0,
                                 3},
                      DigitsCase{"DivisorThreeTakesOnlyThreeOrFour",
                                 kDivision,
                                 {"3", "1", "2", "4"},
                                 true,
                                 {{7, {{37, "↓"}}}, {8, {{30, "ddd / dddd"}}}},
                                 {{22, {{22, "How many digits in dividend 3 or 4: "}}}},
                                 3,
                                 0,
                                 4},
                      DigitsCase{"DivisorOne",
                                 kDivision,
                                 {"1"},
                                 false,
                                 {{7, {{37, "↓"}}}, {8, {{30, "  d / dddd"}}}},
                                 {{22, {{22, "How many digits in dividend 1, 2, 3, or 4: "}}}},
                                 0,
                                 0,
                                 0},
                      DigitsCase{"OneByOne",
                                 kDivision,
                                 {"1", "1"},
                                 true,
                                 {{7, {{37, "↓"}}}, {8, {{30, "  d / dddd"}}}},
                                 {{22, {{22, "How many digits in dividend 1, 2, 3, or 4: "}}}},
                                 1,
                                 0,
                                 1}),
    CaseName);

}  // namespace
}  // namespace tally

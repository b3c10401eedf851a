/*
 * Drives the number range editor with scripted keys on a simulated screen, then checks the drawn
 * cells and the texts stored in the worksheet format. A test hands a design of digit counts and
 * its keys to Edit and reads the outcome from the Harness. When the script runs out before the
 * editor returns, the screen stays as it stood at that wait, so a false result goes with checks of
 * the open window and a true one with checks of stored values. Rows 7 to 9 hold the ranges, with
 * the first character of each min at column 64.
 */
#include "design/number_ranges.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "design_rows.hpp"

namespace tally {
namespace {

using enum ProblemType;

using testing::ExpectRow;
using testing::Harness;
using testing::Piece;

using testing::Keys;
using testing::Script;

// A middle of 0 means that the problem has no middle number: {kAddition, 2, 0, 2} gives two rows,
// {kAddition, 1, 2, 3} gives three.
struct Design {
  ProblemType type;
  int top, middle, bottom;
};

// Runs the editor on the design; true when it returned.
bool Edit(Harness& h, const Design& d, const Keys& keys, WorksheetFormat& format) {
  // The desktop goes on the screen first, so that the cells around the window, and those under it
  // after closing, have known contents to compare with.
  testing::PaintDesktop(h);
  Script(h, keys);
  // The type and the three digit counts are overwritten, while the other fields stay as the caller
  // set them, which lets a test plant old texts in the format.
  format.problem_type = d.type;
  format.top_digits = d.top;
  format.middle_digits = d.middle;
  format.bottom_digits = d.bottom;
  return h.Run([&](Context& ctx) { EditNumberRanges(ctx.con, d.type, format); });
}

// The cells in light grey on red among the range rows.
std::vector<std::pair<int, int>> Highlights(const Harness& h) {
  // The scan goes row by row and left to right, so a test can compare the whole list with the one
  // cell it expects. Columns 48 to 75 are the inside of the frame, whose sides stand at 47 and 76.
  std::vector<std::pair<int, int>> cells;
  for (int row = 7; row <= 9; ++row) {
    for (int col = 48; col <= 75; ++col) {
      if (h.At(row, col).fg == kLightGrey && h.At(row, col).bg == kRed)
        cells.emplace_back(row, col);
    }
  }
  return cells;
}

struct RangeLine {
  std::string label;
  std::string range;  // "10 - 99"
};

// The window with its rows, the highlight (0: none) and the shadow.
void ExpectWindow(const Harness& h, const std::vector<RangeLine>& lines, int highlight_row,
                  int highlight_col) {
  const std::string border(28 * 3, ' ');
  std::string line;
  // The dash takes several bytes in UTF-8, so it is appended as a string, 28 times for columns 48
  // to 75.
  for (int i = 0; i < 28; ++i) line += "─";
  ExpectRow(h, 4, {{47, "┌" + line + "┐"}, {55, "(Number ranges)"}},
            {{1, 'G'}, {47, 'B'}, {77, 'G'}});
  ExpectRow(h, 5, {{47, "│"}, {64, "min   max"}, {76, "│██"}}, {{1, 'G'}, {47, 'B'}, {77, 'G'}});
  for (int row = 6; row <= 9; ++row) {
    // For row 6 the subtraction gives -1, which becomes a huge unsigned index, so the branch below
    // must be taken before lines is read. Row 9 takes it too when there are two lines, as its
    // index is then 2.
    const std::size_t index = static_cast<std::size_t>(row - 7);
    if (row == 6 || index >= lines.size()) {
      ExpectRow(h, row, {{47, "│"}, {76, "│██"}}, {{1, 'G'}, {47, 'B'}, {77, 'G'}});
      continue;
    }
    const RangeLine& l = lines[index];
    // This is the first column after the range: "10 - 99" has 7 characters and gives 71, "0 - 9"
    // has 5 and gives 69. Bytes can serve as columns because the range texts are plain ASCII.
    const int end = 64 + static_cast<int>(l.range.size());
    std::vector<testing::Ink> inks{{1, 'G'}, {47, 'B'}, {64, 'K'}, {end, 'B'}, {77, 'G'}};
    // The highlight splits the black run in two. At column 65 of "20 - 99" the inks are black at
    // 64, red at 65, black from 66 and blue from 71. On the last character, 70, the second black
    // run and the blue one share the start 71. A highlight_row of 0 matches no row here.
    if (row == highlight_row) {
      inks = {{1, 'G'},   {47, 'B'}, {64, 'K'}, {highlight_col, 'R'}, {highlight_col + 1, 'K'},
              {end, 'B'}, {77, 'G'}};
    }
    ExpectRow(h, row, {{47, "│"}, {48, l.label + ":"}, {64, l.range}, {76, "│██"}}, inks);
  }
  ExpectRow(h, 10, {{47, "└" + line + "┘"}, {77, "██"}}, {{1, 'G'}, {47, 'B'}, {77, 'G'}});
  std::string shadow;
  // The shadow is as wide as the frame, 30 columns, but starts two further right, so it covers 49
  // to 78 and meets the two shadow cells at 77 and 78 of the rows above.
  for (int i = 0; i < 30; ++i) shadow += "█";
  ExpectRow(h, 11, {{49, shadow}}, {{1, 'G'}});
}

void ExpectEditingHints(const Harness& h) {
  ExpectRow(h, 22, {{28, "Use arrow <↓> <→> keys to move "}}, {{1, 'G'}});
  ExpectRow(h, 23, {{28, "Use number keys to modify"}}, {{1, 'G'}});
}

const std::string kFinished = "<Enter> - finished";

struct StatusCase {
  const char* name;
  Design design;
  Keys keys;
  std::vector<RangeLine> lines;
  // The single red cell expected once the keys are used up.
  int highlight_row, highlight_col;
  Piece status;  // row 25
  // 'R' marks a refusal and makes the test send an extra Enter; 'H' goes with the normal prompt.
  char status_ink;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes, so it has to stay in the namespace of StatusCase.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class RangesStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(RangesStatusTest, RowsAndStatusWhileEditing) {
  const StatusCase& c = GetParam();
  Harness h;
  WorksheetFormat format;
  // A copy is needed because the parameter is const and the refusal cases add a key.
  Keys keys = c.keys;
  // A message in red refuses Enter.
  if (c.status_ink == 'R') keys.push_back("Enter");
  const bool returned = Edit(h, c.design, keys, format);
  // The result is false for two different reasons. With 'H' no Enter was sent; with 'R' the Enter
  // must be refused, leaving the rows, the highlight and the message as they are checked below.
  EXPECT_FALSE(returned);
  ExpectWindow(h, c.lines, c.highlight_row, c.highlight_col);
  ExpectEditingHints(h);
  ExpectRow(h, 25, {c.status}, {{1, c.status_ink}});
  EXPECT_EQ(Highlights(h).size(), 1u);
}

const Design kAdd2_2{kAddition, 2, 0, 2};
const Design kAdd123{kAddition, 1, 2, 3};
const Design kAdd222{kAddition, 2, 2, 2};
const Design kSub22{kSubtraction, 2, 0, 2};
const Design kDiv11{kDivision, 1, 0, 1};
const Design kDiv22{kDivision, 2, 0, 2};
const Design kDiv23{kDivision, 2, 0, 3};
// The leading space matters, as this text is appended directly to a row label.
const std::string kMinMax = " has the min > the max (please reselect)";
const std::string kZero = "Zero cannot be used in the first position (please reselect)";

// A digit moves the highlight on, except when it leaves a leading zero or a min above its max. In
// TopMinAboveMax, 5 and 0 lead to column 69, 4 makes the max 49 and the highlight stays, so Right
// is needed before 0 gives 40. Conflicts between two rows do let it move: with a top max of 20,
// typing 2 makes the bottom min 20, which is refused as equal, yet the highlight goes on to 65.
// Case names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangesStatusTest,
    ::testing::Values(
        StatusCase{"ThreeRowsStartAtTheirFullSpan",
                   kAdd123,
                   {"Up"},
                   {{" Top number", "0 - 9"},
                    {" Middle number", "10 - 99"},
                    {" Bottom number", "100 - 999"}},
                   7,
                   64,
                   {56, kFinished},
                   'H'},
        StatusCase{"DivisionOneDigitRowsStartAtOne",
                   kDiv11,
                   {},
                   {{" Divisor", "1 - 9"}, {" Dividend", "1 - 9"}},
                   7,
                   64,
                   {56, kFinished},
                   'H'},
        StatusCase{"ZeroInTheFirstPosition",
                   kAdd2_2,
                   {"0"},
                   {{" Top number", "00 - 99"}, {" Bottom number", "10 - 99"}},
                   7,
                   64,
                   {10, kZero},
                   'R'},
        StatusCase{"DivisionOneDigitZero",
                   kDiv11,
                   {"Down", "0"},
                   {{" Divisor", "1 - 9"}, {" Dividend", "0 - 9"}},
                   8,
                   64,
                   {10, kZero},
                   'R'},
        StatusCase{"TopMinAboveMax",
                   kAdd2_2,
                   {"5", "0", "4", "Right", "0"},
                   {{" Top number", "50 - 40"}, {" Bottom number", "10 - 99"}},
                   7,
                   70,
                   {15, " Top number" + kMinMax},
                   'R'},
        StatusCase{"BottomMinAboveMax",
                   kAdd2_2,
                   {"Down", "5", "0", "4", "Right", "0"},
                   {{" Top number", "10 - 99"}, {" Bottom number", "50 - 40"}},
                   8,
                   70,
                   {13, " Bottom number" + kMinMax},
                   'R'},
        StatusCase{"MiddleMinAboveMax",
                   kAdd222,
                   {"Down", "5", "0", "4", "Right", "0"},
                   {{" Top number", "10 - 99"},
                    {" Middle number", "50 - 40"},
                    {" Bottom number", "10 - 99"}},
                   8,
                   70,
                   {13, " Middle number" + kMinMax},
                   'R'},
        StatusCase{"DivisorMinAboveMax",
                   kDiv23,
                   {"5", "0", "4", "Right", "0"},
                   {{" Divisor", "50 - 40"}, {" Dividend", "100 - 999"}},
                   7,
                   70,
                   {16, " Divisor" + kMinMax},
                   'R'},
        StatusCase{"DividendMinAboveMax",
                   kDiv23,
                   {"Down", "5", "0", "0", "4", "Right", "0"},
                   {{" Divisor", "10 - 99"}, {" Dividend", "500 - 409"}},
                   8,
                   71,
                   {16, " Dividend" + kMinMax},
                   'R'},
        StatusCase{"SubtractionBottomMinNotBelowTopMax",
                   kSub22,
                   {"Right", "Right", "2", "0", "Down", "2"},
                   {{" Top number", "10 - 20"}, {" Bottom number", "20 - 99"}},
                   8,
                   65,
                   {16, "The bottom min must be < the top max (please reselect)"},
                   'R'},
        StatusCase{"DivisionDividendMaxNotAboveDivisorMin",
                   kDiv22,
                   {"5", "Down", "Right", "Right", "4", "0"},
                   {{" Divisor", "50 - 99"}, {" Dividend", "10 - 40"}},
                   8,
                   64,
                   {11, "The dividend max must be > than the divisor min (please reselect)"},
                   'R'},
        StatusCase{"KeysThatDoNothing",
                   kAdd2_2,
                   {"Up", "Left", "Backspace", "a", "Esc", "Tab", "F10", "PgDn", "Del"},
                   {{" Top number", "10 - 99"}, {" Bottom number", "10 - 99"}},
                   7,
                   64,
                   {56, kFinished},
                   'H'}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

struct StoredCase {
  const char* name;
  Design design;
  Keys keys;  // through the Enter of the closing prompt
  // Texts are packed from the top: with two numbers the bottom one has index 1, and index 2 must
  // be empty.
  std::array<const char*, 3> min, max;
};

TEST(RangesStoredTest, EnterStoresTheRangesWithTheSilentAdjustments) {
  // The last two Enters finish the editing and answer the closing prompt. Some conflicts between
  // rows are settled without a message. In subtraction, a bottom min of 50 raises the top min from
  // 10 to 50, and a top max of 80 lowers the bottom max from 99 to 80. In division, a divisor min
  // of 40 raises the dividend min from 30 to 40, and a dividend max of 80 lowers the divisor max
  // from 99 to 80.
  const StoredCase cases[] = {
      {"UntouchedFullSpans", kAdd123, {"Enter", "Enter"}, {"0", "10", "100"}, {"9", "99", "999"}},
      {"OneDigitZeroToZero",
       Design{kAddition, 1, 0, 1},
       {"0", "0", "Enter", "Enter"},
       {"0", "0", ""},
       {"0", "9", ""}},
      {"ZeroRetypedThenAccepted",
       kAdd2_2,
       {"0", "Enter", "2", "Enter", "Enter"},
       {"20", "10", ""},
       {"99", "99", ""}},
      {"SubtractionTopMinRaised",
       kSub22,
       {"Down", "5", "Enter", "Enter"},
       {"50", "50", ""},
       {"99", "99", ""}},
      {"SubtractionBottomMaxLowered",
       kSub22,
       {"Right", "Right", "8", "0", "Enter", "Enter"},
       {"10", "10", ""},
       {"80", "80", ""}},
      {"DivisionDividendMinRaised",
       kDiv22,
       {"4", "Right", "6", "0", "Down", "3", "Enter", "Enter"},
       {"40", "40", ""},
       {"60", "99", ""}},
      {"DivisionDivisorMaxLowered",
       kDiv22,
       {"4", "Down", "5", "Right", "8", "0", "Enter", "Enter"},
       {"40", "50", ""},
       {"80", "80", ""}},
      {"EscAtTheCloseKeepsTheValues",
       kAdd2_2,
       {"5", "Enter", "Esc", "Down", "9", "Enter", "Enter"},
       {"50", "90", ""},
       {"99", "99", ""}},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own screen and format, so a text left by the case before cannot pass for
    // a stored one.
    Harness h;
    WorksheetFormat format;
    format.min_text = {"x", "x", "x"};  // whatever was there goes
    // ASSERT ends the whole test when the editor does not return, as the stored texts and the
    // cleared screen would then mean nothing.
    ASSERT_TRUE(Edit(h, c.design, c.keys, format));
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(format.min_text[i], c.min[i]) << "row " << i + 1;
      EXPECT_EQ(format.max_text[i], c.max[i]) << "row " << i + 1;
    }
    // The window and its shadow are gone, the hints too, the cursor shows again.
    for (int row = 4; row <= 12; ++row) ExpectRow(h, row, {}, {{1, 'G'}});
    for (int row = 22; row <= 23; ++row) ExpectRow(h, row, {}, {{1, 'G'}});
    ExpectRow(h, 25, {}, {{1, 'H'}});
    EXPECT_TRUE(h.con.screen.cursor_visible);
  }
}

TEST(RangesClosingTest, ClosingPromptThenEscEditsAgainFromTheFirstCharacter) {
  Harness h;
  WorksheetFormat format;
  // Right leads to the second character of the bottom min, where 5 turns 10 into 15. One Enter
  // without a second key leaves the run at the closing prompt, which shows no highlight.
  EXPECT_FALSE(Edit(h, kAdd2_2, {"Down", "Right", "5", "Enter"}, format));
  ExpectWindow(h, {{" Top number", "10 - 99"}, {" Bottom number", "15 - 99"}}, 0, 0);
  EXPECT_TRUE(Highlights(h).empty());
  ExpectRow(h, 22, {}, {{1, 'G'}});
  ExpectRow(h, 23, {}, {{1, 'G'}});
  ExpectRow(h, 25, {{11, "<Escape> - reselect ranges"}, {55, "<Enter> - continue"}}, {{1, 'H'}});

  // The whole script is replayed on a new harness with Esc added. Enter was pressed with the
  // highlight on row 8, yet editing resumes at row 7, column 64, with the 15 kept.
  Harness again;
  EXPECT_FALSE(Edit(again, kAdd2_2, {"Down", "Right", "5", "Enter", "Esc"}, format));
  ExpectWindow(again, {{" Top number", "10 - 99"}, {" Bottom number", "15 - 99"}}, 7, 64);
  ExpectEditingHints(again);
  ExpectRow(again, 25, {{56, kFinished}}, {{1, 'H'}});
}

TEST(RangesCursorTest, RightWalksTheRowDownWalksTheRows) {
  struct Case {
    const char* name;
    Keys keys;
    int row, col;
  };
  // Rows of 2, 1 and 3 digits: min at column 64, max at 64 + digits + 3.
  const Case cases[] = {
      {"Start", {}, 7, 64},
      {"AlongTheMin", {"Right"}, 7, 65},
      {"OverTheDashToTheMax", {"Right", "Right"}, 7, 69},
      {"LastMaxCharacter", {"Right", "Right", "Right"}, 7, 70},
      {"BackToTheFirstMin", {"Right", "Right", "Right", "Right"}, 7, 64},
      {"DownStartsTheRowAtItsMin", {"Right", "Down"}, 8, 64},
      {"OneDigitRowMinToMax", {"Down", "Right"}, 8, 68},
      {"OneDigitRowMaxToMin", {"Down", "Right", "Right"}, 8, 64},
      {"ThreeDigitRowToItsMax", {"Down", "Down", "Right", "Right", "Right"}, 9, 70},
      {"DownFromTheLastRowWraps", {"Right", "Down", "Down", "Down"}, 7, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    WorksheetFormat format;
    // The three widths put the max at columns 69, 68 and 70, so a step that used the width of
    // another row would land on the wrong cell.
    EXPECT_FALSE(Edit(h, Design{kAddition, 2, 1, 3}, c.keys, format));
    // Comparing the whole list also proves that the cell left behind has lost its highlight.
    EXPECT_EQ(Highlights(h), (std::vector<std::pair<int, int>>{{c.row, c.col}}));
  }
}

}  // namespace
}  // namespace tally

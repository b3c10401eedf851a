/*
 * Checks the screen that shows one saved worksheet format. Each test puts records in the test's
 * data file, scripts the keys, runs ViewFormat and then reads back screen cells, printed bytes and
 * the file channel. View passes on the run's result: true once ViewFormat has returned, false when
 * the script is used up with a screen still waiting for a key. Records must be put before View,
 * because the view looks its record up by name.
 */
#include "formats/view_format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "console/printer/printer.hpp"
#include "formats/formats_fixture.hpp"

namespace tally {
namespace {

using testing::FormatsTest;
using testing::Keys;
using testing::Line;
using testing::RunHasColours;
using testing::TensLine;

struct ViewCase {
  // Also the record's name in line and the end of the test's name, so it must equal Line's first
  // argument, be unique and hold only letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::string line;
  // Screen column of the type's first letter. It must be at least 6: the test subtracts 6 to count
  // the blanks before it, and a negative result would become a huge size.
  int type_column;
  std::string type;
  std::array<std::string, 4> ranges;  // rows 15 to 18 from column 6
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would show as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewTest : public FormatsTest, public ::testing::WithParamInterface<ViewCase> {
 protected:
  bool View(const std::string& name, const Keys& keys) {
    Script(keys);
    return h().Run([&](Context& ctx) { ViewFormat(ctx, FormatChoice{name, 0, name}); });
  }
};

// Pads to the 23 cells between the side borders, columns 6 to 28, so that a comparison also
// catches stray characters after the expected text.
std::string Inside(const std::string& text) { return (text + std::string(23, ' ')).substr(0, 23); }

TEST_P(ViewTest, ShowsTheTypeTheLayoutAndTheRanges) {
  const ViewCase& c = GetParam();
  // A record before the one shown, so that the view must find it.
  Put(TensLine("Other") + c.line);
  // None of these keys may end the view, so the run is false and the window is still up for the
  // checks.
  ASSERT_FALSE(View(c.name, {"x", "Enter", "Down"}));
  // Corners of a single-line frame in code page 437, top left and bottom right: the window spans
  // rows 8 to 19 and columns 5 to 29.
  EXPECT_EQ(h().At(8, 5).ch, 218);
  EXPECT_EQ(h().At(19, 29).ch, 217);
  // For Division at column 14 this is 8 blanks, the 8 letters and 7 blanks of padding.
  EXPECT_EQ(h().Text(9, 6, 23),
            Inside(std::string(static_cast<std::size_t>(c.type_column - 6), ' ') + c.type));
  EXPECT_EQ(h().Text(14, 14, 6), "Ranges");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(h().Text(15 + i, 6, 23), Inside(c.ranges[static_cast<std::size_t>(i)]))
        << "row " << 15 + i;
  }
  // The parts add up to the full row, 25 + 25 + 13 + 17 = 80 columns, and the colours below change
  // at columns 26 and 51.
  EXPECT_EQ(h().Row(25), std::string(25, ' ') + " F10 to print worksheets " + std::string(13, ' ') +
                             "<Esc> to exit    ");
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 25, kCyan, kBlue));
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 26, 25, kLightGrey, kRed));
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 51, 30, kCyan, kBlue));
}

// The last two numbers before the ranges set the decimals shown. Division's 2 and 3 turn 10 into
// 10.00 and 100 into 100.000; an Addition uses the first for all its ranges.
INSTANTIATE_TEST_SUITE_P(
    Types, ViewTest,
    ::testing::Values(
        ViewCase{"Division",
                 Line("Division", "Division", 5, 6, 2, 0, 3, 2, 3, {"10", "99", "100", "999"}),
                 14,
                 "Division",
                 {" Divisor", " 10.00 - 99.00", " Dividend", " 100.000 - 999.000"}},
        ViewCase{
            "Multiplication",
            Line("Multiplication", "Multiplication", 4, 5, 2, 0, 1, 1, 3, {"10", "99", "1", "9"}),
            10,
            "Multiplication",
            {"", " 10.0 - 99.0", " 1.000 - 9.000", ""}},
        ViewCase{"AdditionOfThree",
                 Line("AdditionOfThree", "Addition", 4, 5, 1, 2, 3, 2, 0,
                      {"0", "9", "10", "99", "100", "999"}),
                 14,
                 "Addition",
                 {"", " 0.00 - 9.00", " 10.00 - 99.00", " 100.00 - 999.00"}},
        ViewCase{"AdditionOfTwo",
                 Line("AdditionOfTwo", "Addition", 3, 4, 1, 0, 1, 1, 0, {"0", "9", "0", "9"}),
                 14,
                 "Addition",
                 {"", " 0.0 - 9.0", " 0.0 - 9.0", ""}},
        ViewCase{"Subtraction",
                 TensLine("Subtraction"),
                 12,
                 "Subtraction",
                 {"", " 10.0 - 99.0", " 10.0 - 99.0", ""}},
        // A middle number edited into a type without one shows as the printed
        // list shows it: a Multiplication's bottom is then its third range,
        // and a Division keeps only its two labelled ranges.
        ViewCase{"MultiplicationWithAMiddle",
                 Line("MultiplicationWithAMiddle", "Multiplication", 4, 5, 2, 1, 1, 1, 3,
                      {"10", "99", "1", "9", "2", "8"}),
                 10,
                 "Multiplication",
                 {"", " 10.0 - 99.0", " 1.0 - 9.0", " 2.000 - 8.000"}},
        ViewCase{"DivisionWithAMiddle",
                 Line("DivisionWithAMiddle", "Division", 5, 6, 2, 1, 3, 2, 3,
                      {"10", "99", "1", "9", "100", "999"}),
                 14,
                 "Division",
                 {" Divisor", " 10.00 - 99.00", " Dividend", " 100.000 - 999.000"}},
        // A type written by other means is shown as its word, without ranges.
        ViewCase{"UnknownType",
                 Line("UnknownType", "Fractions", 4, 5, 2, 0, 2, 1, 0, {"10", "99", "10", "99"}),
                 14,
                 "Fractions",
                 {"", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

class ViewScreenTest : public FormatsTest {
 protected:
  bool View(const std::string& name, const Keys& keys) {
    Script(keys);
    return h().Run([&](Context& ctx) { ViewFormat(ctx, FormatChoice{name, 0, name}); });
  }
};

TEST_F(ViewScreenTest, LayoutNumbersAndColours) {
  Put(Line("D", "Division", 5, 10, 2, 0, 3, 2, 3, {"10", "99", "100", "999"}));
  ASSERT_FALSE(View("D", {}));
  // Both numbers start in column 25, so the two-digit 10 makes its text one cell longer instead of
  // moving left.
  EXPECT_EQ(h().Text(11, 7, 20), "Problems horiz.:  5 ");
  EXPECT_EQ(h().Text(12, 7, 21), "Problems vert. :  10 ");
  // The seven letters of "Divisor", without the blank before them; the range below is checked with
  // its leading blank, 14 cells in all.
  EXPECT_TRUE(RunHasColours(h().screen(), 15, 7, 7, kBlue, kCyan));
  EXPECT_TRUE(RunHasColours(h().screen(), 16, 6, 14, kBlack, kCyan));
}

TEST_F(ViewScreenTest, EscClearsTheWindowAndMendsTheMenuShadows) {
  Put(TensLine("Tens"));
  ASSERT_TRUE(View("Tens", {"Esc"}));
  for (int row = 9; row <= 22; ++row) EXPECT_EQ(h().Text(row, 5, 27), std::string(27, ' '));
  // Character 219 is the solid block the shadows are drawn with. The view's top edge covered
  // columns 5 to 29 of row 8, so columns 5 to 22 must be blank again and the shadow must resume at
  // 23.
  EXPECT_EQ(h().Text(7, 10, 10), std::string(10, static_cast<char>(219)));
  EXPECT_EQ(h().Text(8, 23, 13), std::string(13, static_cast<char>(219)));
  EXPECT_EQ(h().Text(8, 5, 18), std::string(18, ' '));
  EXPECT_TRUE(RunHasColours(h().screen(), 8, 23, 13, kBlack, kLightGrey));
  // The data file must be closed however the view ends.
  EXPECT_EQ(h().con.files.channels[0].fd, -1);
}

TEST_F(ViewScreenTest, F10PrintsWorksheetsBesideTheRecallWindows) {
  Put(TensLine("Tens"));
  const std::string raw = Here("printer.raw");
  h().con.printer = MakePrinter(raw, "", h().clock);
  // Answer decimals 1, one page, print it, then no answer sheet; a key takes
  // the sheet's code away.
  ASSERT_TRUE(View("Tens", {"F10", "1", "Enter", "1", "Enter", "Esc", "x"}));
  const std::string printed = Contents("printer.raw");
  std::size_t lines = 0;
  for (std::size_t at = printed.find("\r\n"); at != std::string::npos;
       at = printed.find("\r\n", at + 2)) {
    ++lines;
  }
  // Exactly one page of 66 lines: a second page or an answer sheet would raise the count.
  EXPECT_EQ(lines, 66u);
  EXPECT_NE(printed.find("     S-1"), std::string::npos);
  // The end of a recall job clears the view and mends the recall windows' shadows.
  EXPECT_NE(h().At(8, 5).ch, 218);
  // Unlike after Esc, the shadows expected here are those of the recall windows, in rows 8 and 16.
  EXPECT_EQ(h().Text(8, 23, 9), std::string(9, static_cast<char>(219)));
  EXPECT_EQ(h().Text(16, 39, 27), std::string(27, static_cast<char>(219)));
  EXPECT_EQ(h().con.files.channels[0].fd, -1);
}

TEST_F(ViewScreenTest, F10RefusesAFormatNoDesignCouldMake) {
  // Addition with no decimal places: the answer question would accept no key.
  Put(Line("Bad", "Addition", 4, 5, 2, 0, 2, 0, 0, {"10", "99", "10", "99"}));
  // The run is false because the refusal waits for a key, which leaves its message on row 25 to be
  // checked.
  ASSERT_FALSE(View("Bad", {"F10"}));
  EXPECT_NE(h().Row(25).find("Cannot print"), std::string::npos);
  EXPECT_TRUE(RunHasColours(h().screen(), 25, 1, 10, kLightGrey, kRed));
  // After the key the view is gone, as after a job, and the item menu takes over.
  NewRun();
  // The record is still in the data file, so the new run needs no Put; "x" answers the refusal.
  ASSERT_TRUE(View("Bad", {"F10", "x"}));
  for (int row = 9; row <= 20; ++row) EXPECT_EQ(h().Text(row, 5, 25), std::string(25, ' '));
  EXPECT_EQ(h().Text(8, 23, 9), std::string(9, static_cast<char>(219)));
  EXPECT_EQ(h().Text(16, 39, 27), std::string(27, static_cast<char>(219)));
}

TEST_F(ViewScreenTest, ARecordThatCannotBeReadShowsNothing) {
  Put(TensLine("Tens"));
  // Makes a read fail as if the disk were not ready; the scripted Esc gives up there, and no
  // window may have been drawn.
  h().con.files.faults.push_back({FileOp::kRead, 1, Condition::kDiskNotReady, 1});
  ASSERT_TRUE(View("Tens", {"Esc"}));
  EXPECT_NE(h().At(8, 5).ch, 218);
  // A name no record has any longer.
  NewRun();
  // With no key scripted, true means the view returned without waiting for one.
  ASSERT_TRUE(View("Gone", {}));
  EXPECT_NE(h().At(8, 5).ch, 218);
  EXPECT_EQ(h().con.files.channels[0].fd, -1);
}

}  // namespace
}  // namespace tally

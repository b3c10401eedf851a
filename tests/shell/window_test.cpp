/*
 * Draws windows, clears regions and writes hint rows on an in-memory screen, then compares
 * characters and colours at exact cells. No keys are played: the tests call the drawing functions
 * directly on the fixture's screen, which starts out blank in the desktop colours. Between them
 * they fix the geometry the menus rely on, where rows_below leaves out the top row and the shadow
 * falls outside the frame.
 */
#include "shell/window.hpp"

#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;
using testing::RunHasColours;

class WindowTest : public ::testing::Test {
 protected:
  // Black on light grey is also what ClearRegion leaves behind, so a cleared area can be compared
  // with cells that were never drawn on.
  void SetUp() override {
    SetColour(h.screen(), kBlack, kLightGrey);
    ClearScreen(h.screen());
  }
  Harness h;
};

TEST_F(WindowTest, WorkedExampleFrameInteriorAndShadow) {
  // Covers rows 3 to 6 and columns 8 to 17: the bottom edge is at 3 + 3, the right one at 8 + 10 -
  // 1.
  DrawWindow(h.screen(), {.top = 3, .left = 8, .width = 10, .rows_below = 3}, kBlue, kCyan);
  EXPECT_EQ(h.Text(3, 8, 10), Chr(218) + std::string(8, char(196)) + Chr(191));
  EXPECT_EQ(h.Text(6, 8, 10), Chr(192) + std::string(8, char(196)) + Chr(217));
  for (int row : {4, 5}) {
    EXPECT_EQ(h.Text(row, 8, 10), Chr(179) + std::string(8, ' ') + Chr(179)) << row;
    EXPECT_TRUE(RunHasColours(h.screen(), row, 9, 8, kLightGrey, kCyan)) << row;
  }
  EXPECT_TRUE(RunHasColours(h.screen(), 3, 8, 10, kBlue, kCyan));
  // Right shadow on rows 4-7, columns 18-19; bottom shadow on row 7, columns 10-19.
  for (int row = 4; row <= 7; ++row) {
    EXPECT_EQ(h.Text(row, 18, 2), std::string(2, char(219))) << row;
    EXPECT_TRUE(RunHasColours(h.screen(), row, 18, 2, kBlack, kLightGrey)) << row;
  }
  EXPECT_EQ(h.Text(7, 10, 10), std::string(10, char(219)));
  // The shadow is set off by two columns and one row, so the cells below the left corner and
  // beside the top edge stay blank.
  EXPECT_EQ(h.Text(7, 8, 2), "  ");
  EXPECT_EQ(h.Text(3, 18, 2), "  ");
  EXPECT_EQ(h.Text(8, 8, 12), std::string(12, ' '));
  // The frame's colours are left as the current ones, not those of the interior or the shadow, so
  // text printed next comes out blue on cyan.
  EXPECT_EQ(h.screen().fg, kBlue);
  EXPECT_EQ(h.screen().bg, kCyan);
}

// The smallest frame tested: its edges on rows 5 and 6 touch, with no interior between them. The
// shadow still takes two rows, to the right on row 6 and below on row 7.
TEST_F(WindowTest, HeightOneHasNoSidesAndATwoRowShadow) {
  DrawWindow(h.screen(), {.top = 5, .left = 10, .width = 6, .rows_below = 1}, kBlue, kCyan);
  EXPECT_EQ(h.Text(5, 10, 6), Chr(218) + std::string(4, char(196)) + Chr(191));
  EXPECT_EQ(h.Text(6, 10, 6), Chr(192) + std::string(4, char(196)) + Chr(217));
  EXPECT_EQ(h.Text(6, 16, 2), std::string(2, char(219)));
  EXPECT_EQ(h.Text(7, 12, 6), std::string(6, char(219)));
  EXPECT_EQ(h.Text(5, 16, 2), "  ");
}

TEST_F(WindowTest, NewerWindowReplacesItsAreaAndLeavesTheRest) {
  DrawWindow(h.screen(), {.top = 3, .left = 3, .width = 20, .rows_below = 10}, kBlue, kCyan);
  DrawWindow(h.screen(), {.top = 5, .left = 10, .width = 8, .rows_below = 3}, kLightGrey, kRed);
  // Inside the newer window and its shadow: all of it is the newer window.
  EXPECT_EQ(h.Text(6, 10, 8), Chr(179) + std::string(6, ' ') + Chr(179));
  EXPECT_TRUE(RunHasColours(h.screen(), 6, 11, 6, kLightGrey, kRed));
  // The newer frame ends on row 8, so its shadow falls on row 9 from column 12 to 19, over the
  // older window's interior.
  EXPECT_EQ(h.Text(9, 12, 8), std::string(8, char(219)));
  // Outside it the older one stays: its left side and interior.
  EXPECT_EQ(h.At(6, 3).ch, 179);
  EXPECT_TRUE(RunHasColours(h.screen(), 6, 4, 6, kLightGrey, kCyan));
  EXPECT_EQ(h.At(13, 3).ch, 192);
}

TEST_F(WindowTest, ClearRegionCoversHeightPlusOneRows) {
  DrawWindow(h.screen(), {.top = 3, .left = 2, .width = 20, .rows_below = 12}, kBlue, kCyan);
  ClearRegion(h.screen(), {.top = 3, .left = 2, .width = 22, .rows_below = 12});
  for (int row = 3; row <= 15; ++row) {
    EXPECT_EQ(h.Text(row, 2, 22), std::string(22, ' ')) << row;
    EXPECT_TRUE(RunHasColours(h.screen(), row, 2, 22, kBlack, kLightGrey)) << row;
  }
  // The window's bottom edge was on row 15 and its shadow on row 16. The region ends at 3 + 12 =
  // 15, so that shadow has to survive.
  EXPECT_EQ(h.Text(16, 4, 20), std::string(20, char(219)));

  DrawWindow(h.screen(), {.top = 3, .left = 2, .width = 20, .rows_below = 5}, kBlue, kCyan);
  // With rows_below at 0 a single row is cleared; the window's left side is still there on row 5.
  ClearRegion(h.screen(), {.top = 4, .left = 2, .width = 30, .rows_below = 0});
  EXPECT_EQ(h.Text(4, 2, 30), std::string(30, ' '));
  EXPECT_EQ(h.At(5, 2).ch, 179);
}

TEST_F(WindowTest, ClearingAWindowWithItsShadowLeavesNothingOfIt) {
  const Rect frame{.top = 4, .left = 6, .width = 12, .rows_below = 3};
  DrawWindow(h.screen(), frame, kBlue, kCyan);
  // The frame alone would leave the shadow behind, which reaches column 19 and row 8.
  ClearRegion(h.screen(), WithShadow(frame));
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(h.Row(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(RunHasColours(h.screen(), row, 1, 80, kBlack, kLightGrey)) << row;
  }
}

TEST_F(WindowTest, HintRowsFillAllEightyColumnsWithoutScrolling) {
  // Filling the row with x first shows that the hints overwrite every column, the last one
  // included.
  Locate(h.screen(), 25, 1);
  Print(h.screen(), std::string(80, 'x'));
  ShowKeyHints(h.screen());
  std::string expected = "   Arrow keys <" + Chr(26) + " " + Chr(24) + " " + Chr(25) +
                         "> to move   " + std::string(5, ' ') + " <Enter> to select" +
                         std::string(5, ' ') + "    <Esc> to exit   ";
  // Guards the expected text itself: its parts add up to 20 + 12 + 5 + 18 + 5 + 20 = 80.
  ASSERT_EQ(expected.size(), 80u);
  EXPECT_EQ(h.Row(25), expected);
  EXPECT_TRUE(RunHasColours(h.screen(), 25, 1, 80, kCyan, kBlue));
  EXPECT_EQ(h.Row(24), std::string(80, ' '));  // nothing scrolled up

  BlankHintRow(h.screen());
  EXPECT_EQ(h.Row(25), std::string(80, ' '));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(h.At(25, col).bg, kBlue) << col;

  // Numbers in the list stand for runs of blanks: 33 + 14 + 33 = 80, which puts the text at column
  // 34.
  ShowHintText(h.screen(), kCyan, kBlue, {33, std::string("<Esc> to exit "), 33});
  EXPECT_EQ(h.Text(25, 34, 14), "<Esc> to exit ");
  EXPECT_EQ(h.Text(25, 1, 33), std::string(33, ' '));
}

}  // namespace
}  // namespace tally

/*
 * Drives a text screen through free functions that share one Screen value, then reads cells,
 * colours and cursor back from it. Rows and columns count from 1, and row 25, column 80 is the
 * last cell. Text mode is selected before anything is placed or printed, and a write starts where
 * the previous one left the cursor.
 */
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace tally {
namespace {

TEST(ScreenTest, SelectingTheModeAgainChangesNothing) {
  Screen s;
  SelectTextMode(s);
  SetColour(s, kBlue, kCyan);
  Locate(s, 4, 9);
  Print(s, "kept");
  SelectTextMode(s);
  EXPECT_EQ(TextAt(s, 4, 9, 4), "kept");
  // Four characters from column 9 leave the cursor at 13, so a second mode selection must not send
  // it home.
  EXPECT_EQ(CursorColumn(s), 13);
  EXPECT_EQ(s.fg, kBlue);
}

TEST(ScreenTest, WritingTheLastCellNeverScrolls) {
  Screen s;
  SelectTextMode(s);
  Locate(s, 24, 1);
  Print(s, "row 24");
  Locate(s, 25, 75);
  Print(s, "abcdefghij");  // the tail past column 80 is dropped
  EXPECT_EQ(TextAt(s, 25, 75, 6), "abcdef");
  EXPECT_EQ(TextAt(s, 24, 1, 6), "row 24");
  EXPECT_EQ(CursorRow(s), 25);
  EXPECT_EQ(CursorColumn(s), 80);
  PrintLine(s, "");
  EXPECT_EQ(TextAt(s, 24, 1, 6), "row 24");
}

TEST(ScreenTest, TextWrapsAtTheRowEndAndLinesEnd) {
  Screen s;
  SelectTextMode(s);
  Locate(s, 3, 79);
  Print(s, "xyz");
  EXPECT_EQ(TextAt(s, 3, 79, 2), "xy");
  EXPECT_EQ(TextAt(s, 4, 1, 1), "z");
  PrintLine(s, "!");
  EXPECT_EQ(CursorRow(s), 5);
  EXPECT_EQ(CursorColumn(s), 1);
}

TEST(ScreenTest, TabMovesRightOrContinuesOnTheNextLine) {
  Screen s;
  SelectTextMode(s);
  Locate(s, 2, 5);
  Tab(s, 10);
  EXPECT_EQ(CursorColumn(s), 10);
  EXPECT_EQ(CursorRow(s), 2);
  Tab(s, 10);  // already there: no move
  EXPECT_EQ(CursorRow(s), 2);
  Print(s, "abc");
  Tab(s, 4);  // left of the cursor
  // Printing ended at column 13, so column 4 can only be reached on the next row.
  EXPECT_EQ(CursorRow(s), 3);
  EXPECT_EQ(CursorColumn(s), 4);
}

TEST(ScreenTest, WritesUseTheCurrentColourAndClearUsesIt) {
  Screen s;
  SelectTextMode(s);
  SetColour(s, kBlue, kLightGrey);
  ClearScreen(s);
  EXPECT_EQ(CellAt(s, 25, 80), (Cell{' ', kBlue, kLightGrey}));
  SetColour(s, kLightGrey, kRed);
  Locate(s, 10, 10);
  Print(s, Chr(219));
  EXPECT_EQ(CellAt(s, 10, 10), (Cell{219, kLightGrey, kRed}));
  EXPECT_EQ(CursorRow(s), 10);
  EXPECT_EQ(CursorColumn(s), 11);
}

}  // namespace
}  // namespace tally

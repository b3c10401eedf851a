#include "console/screen.hpp"

#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;

TEST(ScreenTest, SelectingTheModeAgainChangesNothing) {
  Screen s;
  SelectTextMode(s);
  SetColour(s, kBlue, kCyan);
  Locate(s, 4, 9);
  Print(s, "kept");
  SelectTextMode(s);
  EXPECT_EQ(TextAt(s, 4, 9, 4), "kept");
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

TEST(KeyboardTest, PollGivesWholeKeysAndWaitGivesOneCharacter) {
  Harness h;
  h.keys.Type("a").Press("Right").Press("F10");
  EXPECT_EQ(PollKey(h.con), "a");
  EXPECT_EQ(PollKey(h.con), kKeyRight);
  EXPECT_EQ(WaitChar(h.con), '\0');
  EXPECT_EQ(WaitChar(h.con), char(kScanF10));  // the scan code waited for the next read
  EXPECT_THROW(PollKey(h.con), ScriptEnded);
}

TEST(KeyboardTest, LineEntryEchoesEditsAndNeverLeavesItsRow) {
  Harness h;
  SelectTextMode(h.screen());
  Locate(h.screen(), 5, 10);
  h.keys.Type("12x").Press("Backspace").Type("3").Press("Enter");
  std::string text;
  ASSERT_TRUE(h.Run([&](Context& ctx) { text = LineInput(ctx.con); }));
  EXPECT_EQ(text, "123");
  EXPECT_EQ(h.Text(5, 10, 4), "123 ");

  Locate(h.screen(), 25, 77);
  h.keys.Type("abcdef").Press("Backspace").Press("Enter");
  ASSERT_TRUE(h.Run([&](Context& ctx) { text = LineInput(ctx.con); }));
  EXPECT_EQ(text, "abc");  // a-d fill columns 77-80; e, f are refused; Backspace takes d
  EXPECT_EQ(h.Text(25, 77, 4), "abc ");
  EXPECT_EQ(h.Text(24, 1, 10), std::string(10, ' '));
}

TEST(KeyboardTest, NumberEntryAsksAgainAfterRedoFromStart) {
  Harness h;
  SelectTextMode(h.screen());
  Locate(h.screen(), 10, 1);
  h.keys.Type("1x").Press("Enter").Type("-2.5").Press("Enter");
  double value = 0;
  ASSERT_TRUE(h.Run([&](Context& ctx) { value = InputNumber(ctx.con, "Number?"); }));
  EXPECT_DOUBLE_EQ(value, -2.5);
  EXPECT_EQ(h.Text(10, 1, 9), "Number?1x");
  EXPECT_EQ(h.Text(11, 1, 15), "Redo from start");
  EXPECT_EQ(h.Text(12, 1, 11), "Number?-2.5");
}

}  // namespace
}  // namespace tally

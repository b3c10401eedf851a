#include "console/keyboard.hpp"

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;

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
  // The question is asked again in its place, the refused entry gone.
  EXPECT_EQ(h.Row(10), "Number?-2.5" + std::string(69, ' '));
  EXPECT_EQ(h.Text(11, 1, 15), "Redo from start");
  EXPECT_EQ(h.Text(12, 1, 11), std::string(11, ' '));
}

// An idle poll sleeps in the backend until the clock reaches the next
// minute, not a tenth of a second: the bar's clock is still right to the
// minute, and an idle program costs nothing.
TEST(KeyboardTest, IdlePollWaitsUntilTheNextMinute) {
  struct Case {
    const char* name;
    double seconds;
    int at_least_ms;
    int at_most_ms;
  };
  const Case cases[] = {
      {"on the minute", 9 * 3600 + 5 * 60, 60000, 60010},
      {"half a second before it", 9 * 3600 + 5 * 60 + 59.5, 500, 510},
      {"just before midnight", 86399.99, 10, 20},
  };
  for (const Case& c : cases) {
    Harness h;
    h.clock.Advance(c.seconds - h.clock.SecondsSinceMidnight());
    h.keys.Advance(0);  // a wait in which no key comes
    EXPECT_EQ(PollKey(h.con), "") << c.name;
    EXPECT_GE(h.keys.last_wait_ms(), c.at_least_ms) << c.name;
    EXPECT_LE(h.keys.last_wait_ms(), c.at_most_ms) << c.name;
  }
}

}  // namespace
}  // namespace tally

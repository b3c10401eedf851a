#include "console/keyboard/keyboard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;

TEST(KeyboardTest, PollGivesWholeKeysAndWaitGivesOneCharacter) {
  Harness h;
  h.keys.Type("a").Press("Right").Press("F10");
  EXPECT_EQ(PollKey(h.con), Key{'a'});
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
    EXPECT_EQ(PollKey(h.con), Key{}) << c.name;
    EXPECT_GE(h.keys.last_wait_ms(), c.at_least_ms) << c.name;
    EXPECT_LE(h.keys.last_wait_ms(), c.at_most_ms) << c.name;
  }
}

Key PollWithoutRedraw(Console& con, const KeyWanted& wanted, KeyFilter filter) {
  return PollForKey(con, wanted, filter);
}

// Both waits read keys, drop those that are not wanted and give back the
// wanted one as the filter made it; a wake without a key is no key. The
// keys after the wanted one stay unread.
TEST(KeyboardTest, KeyWaitsDropKeysUntilAWantedOne) {
  struct Case {
    const char* name;
    testing::Keys script;
    KeyFilter filter;
    std::vector<Key> wanted;
    Key got;
    std::vector<Key> rest;
  };
  const Case cases[] = {
      {"a key not wanted is dropped",
       {"x", "Esc", "Enter", "b"},
       {},
       {kKeyEnter},
       kKeyEnter,
       {Key{'b'}}},
      {"a letter is taken in upper case",
       {"y", "n"},
       {.upper_case = true},
       {Key{'Y'}},
       Key{'Y'},
       {Key{'n'}}},
      {"without upper case a small letter is dropped", {"n", "N"}, {}, {Key{'N'}}, Key{'N'}, {}},
      {"an extended key is wanted whole", {"Up", "F10", "Up"}, {}, {kKeyF10}, kKeyF10, {kKeyUp}},
      // Up's scan code is an H, F10's a D: neither passes for the letter.
      {"a dropped extended key leaves no letter behind",
       {"Up", "F10", "h", "d"},
       {.upper_case = true, .drop_extended = true},
       {Key{'H'}, Key{'D'}},
       Key{'H'},
       {Key{'d'}}},
      {"a dropped extended key is never wanted",
       {"F10", "Esc"},
       {.drop_extended = true},
       {kKeyF10, kKeyEsc},
       kKeyEsc,
       {}},
  };
  using Wait = Key (*)(Console&, const KeyWanted&, KeyFilter);
  const std::pair<const char*, Wait> waits[] = {{"poll", PollWithoutRedraw}, {"wait", WaitForKey}};
  for (const auto& named_wait : waits) {
    const char* const how = named_wait.first;
    const Wait wait = named_wait.second;
    for (const Case& c : cases) {
      Harness h;
      h.keys.Advance(0);  // a wake in which no key comes
      testing::Script(h, c.script);
      const auto wanted = [&](Key key) {
        return std::find(c.wanted.begin(), c.wanted.end(), key) != c.wanted.end();
      };
      Key got;
      EXPECT_TRUE(h.Run([&](Context& ctx) { got = wait(ctx.con, wanted, c.filter); }))
          << how << ": " << c.name;
      EXPECT_EQ(got, c.got) << how << ": " << c.name;
      std::vector<Key> rest;
      h.Run([&](Context& ctx) {
        for (;;) rest.push_back(PollKey(ctx.con));
      });
      EXPECT_EQ(rest, c.rest) << how << ": " << c.name;
    }
  }
}

// What the screen keeps drawn while it waits, a clock or a prompt, is drawn
// before every poll, a wake without a key among them.
TEST(KeyboardTest, PollForKeyRunsBeforePollEveryTime) {
  Harness h;
  h.keys.Type("x").Advance(0).Press("Enter");
  int polls = 0;
  Key got;
  ASSERT_TRUE(h.Run([&](Context& ctx) {
    got = PollForKey(ctx.con, {kKeyEsc, kKeyEnter}, {}, [&] { ++polls; });
  }));
  EXPECT_EQ(got, kKeyEnter);
  EXPECT_EQ(polls, 3);
}

// A question that waits for one character sleeps until a key comes; a poll
// wakes at the next minute for the clock.
TEST(KeyboardTest, WaitForKeyNeverWakesWithoutAKey) {
  Harness h;
  h.keys.Type("a");
  ASSERT_TRUE(h.Run([](Context& ctx) { WaitForKey(ctx.con, AnyKey); }));
  EXPECT_EQ(h.keys.last_wait_ms(), kWaitForever);
  h.keys.Type("a");
  ASSERT_TRUE(h.Run([](Context& ctx) { PollForKey(ctx.con, AnyKey); }));
  EXPECT_GT(h.keys.last_wait_ms(), 0);
}

// The terminal sends an extended key whole; a 0 whose scan code never
// comes is no key at all, and never the start of the next one.
TEST(KeyboardTest, PollDropsAZeroWithoutItsScanCode) {
  Harness h;
  h.keys.Type(std::string_view("\0", 1)).Advance(0).Type("a");
  EXPECT_EQ(PollKey(h.con), Key{});
  EXPECT_EQ(PollKey(h.con), Key{'a'});
}

}  // namespace
}  // namespace tally

/*
 * Checks the month arithmetic against std::chrono, then drives ShowCalendar, ReadNumberInRange and
 * the utilities menu with queued keys and reads back the screen they leave. Harness::Run gives
 * true when the code under test returned and false when the keys ran out while it still waited, so
 * a test that inspects an open window expects false. Keys have to be queued before Run. The tables
 * of cases feed the parameterised tests, and a new Harness for a run keeps screens and keys from
 * carrying over.
 */
#include "utilities/calendar.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "program/commands.hpp"
#include "shell/main_menu.hpp"
#include "shell/menus.hpp"
#include "shell/window.hpp"
#include "support/harness.hpp"

namespace tally {
namespace {

using testing::Harness;
using testing::RunHasColours;

// A week row from column 23 to the Saturday number at columns 53-54.
constexpr int kWeekColumn = 23;
// Seven two-column numbers with three blanks between them: 7 * 2 + 6 * 3 = 32, so a weekday's
// number starts 5 columns after the one before.
constexpr int kWeekLength = 32;

// Cuts as well as pads: text longer than length loses its tail.
std::string Padded(std::string text, std::size_t length = kWeekLength) {
  text.resize(length, ' ');
  return text;
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(MonthStart, AgreesWithTheCivilCalendarFrom1899To2099) {
  using namespace std::chrono;
  for (int y = kFirstCalendarYear; y <= kLastCalendarYear; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      const year_month_day first{year{y}, month{m}, day{1}};
      const year_month_day_last last{year{y}, month_day_last{month{m}}};
      const MonthShape shape = MonthStart(y, static_cast<int>(m));
      // c_encoding() counts from Sunday as 0 to Saturday as 6, so first_weekday must use the same
      // numbering. ASSERT stops at the first wrong month instead of reporting every later one too.
      ASSERT_EQ(shape.first_weekday, static_cast<int>(weekday{sys_days{first}}.c_encoding()))
          << y << "-" << m;
      ASSERT_EQ(shape.days, static_cast<int>(static_cast<unsigned>(last.day()))) << y << "-" << m;
    }
  }
}

TEST(IsLeapYear, CenturiesLeapOnlyEveryFourHundredYears) {
  struct Case {
    int year;
    bool leap;
  };
  // 1900 and 2100 divide by 100 but not by 400 and so are common years, while 2000 divides by 400
  // and leaps. 2100 lies past the last year the calendar's prompt takes; the rule must hold there
  // all the same.
  for (const Case& c : {Case{1899, false}, Case{1900, false}, Case{1904, true}, Case{2000, true},
                        Case{2024, true}, Case{2099, false}, Case{2100, false}}) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
  }
}

// One month and the two week rows that pin its layout: where day 1 falls and where the last day
// ends.
struct MonthCase {
  const char* name;
  int year, month;
  std::string first_row;  // row 14 from column 23
  int last_row;
  std::string last_row_text;
};

// The blanks before day 1 are 5 for each weekday skipped: February 1900 starts on a Thursday, 4 *
// 5 = 20. The last row follows from skipped days plus length: January 2000 needs 6 + 31 = 37
// places, so six rows, 14 to 19, while February 2026 fills exactly four, 14 to 17.
const MonthCase kMonthCases[] = {
    {"January1899StartsOnSunday", 1899, 1, " 1    2    3    4    5    6    7", 18,
     Padded("29   30   31")},
    {"December2099StartsOnTuesday", 2099, 12, Blanks(10) + " 1    2    3    4    5", 18,
     Padded("27   28   29   30   31")},
    {"February1900HasTwentyEightDays", 1900, 2, Blanks(20) + " 1    2    3", 18,
     Padded("25   26   27   28")},
    {"February2000HasTwentyNineDays", 2000, 2, Blanks(10) + " 1    2    3    4    5", 18,
     Padded("27   28   29")},
    {"ThirtyOneDaysFromSaturdayTakeSixRows", 2000, 1, Blanks(30) + " 1", 19, Padded("30   31")},
    {"EndingOnSaturdayLeavesTheNextRowEmpty", 2026, 2, " 1    2    3    4    5    6    7", 17,
     "22   23   24   25   26   27   28"},
};

class CalendarMonthTest : public ::testing::TestWithParam<MonthCase> {};

TEST_P(CalendarMonthTest, LaysTheDaysOutInWeekdayColumns) {
  const MonthCase& c = GetParam();
  Harness h;
  // The day " 0" matches no date, so nothing is marked and a single colour check can cover the
  // whole first week.
  ASSERT_FALSE(h.Run([&](Context& ctx) { ShowCalendar(ctx.con, c.year, c.month, " 0"); }));
  EXPECT_EQ(h.Text(14, kWeekColumn, kWeekLength), c.first_row);
  EXPECT_EQ(h.Text(c.last_row, kWeekColumn, kWeekLength), c.last_row_text);
  // Nothing below the last week row, the frame on row 20 excepted.
  for (int row = c.last_row + 1; row <= 19; ++row) {
    // Columns 21 to 57 are the whole inside of the frame, so a stray digit outside the weekday
    // columns fails too.
    EXPECT_EQ(h.Text(row, 21, 37), Blanks(37)) << "row " << row;
  }
  // The search finds the digit 1, and the - 1 steps back to the blank half of its two-column
  // field. For February 2000 the digit is at index 11, so the field starts at 23 + 11 - 1 = 33 and
  // the run is 23 + 32 - 33 = 22 long.
  const int first_day = kWeekColumn + static_cast<int>(c.first_row.find_first_not_of(' ')) - 1;
  EXPECT_TRUE(RunHasColours(h.screen(), 14, first_day, kWeekColumn + kWeekLength - first_day, kBlue,
                            kCyan));
}

INSTANTIATE_TEST_SUITE_P(Calendar, CalendarMonthTest, ::testing::ValuesIn(kMonthCases),
                         [](const auto& info) { return info.param.name; });

TEST(Calendar, CentresTheTitleOverWeekdayNamesAndHints) {
  struct Case {
    int year, month;
    const char* title;
    int column;
  };
  // The title is centred in the 37 columns from 21, an odd blank going to the right: "May 2026"
  // has 8 characters, (37 - 8) / 2 = 14, so column 35.
  for (const Case& c : {Case{2026, 5, "May 2026", 35}, Case{2000, 2, "February 2000", 33},
                        Case{1950, 9, "September 1950", 32}}) {
    Harness h;
    ASSERT_FALSE(h.Run([&](Context& ctx) { ShowCalendar(ctx.con, c.year, c.month, " 1"); }));
    const int length = static_cast<int>(std::string(c.title).size());
    EXPECT_EQ(h.Text(11, 21, 37), Blanks(c.column - 21) + c.title + Blanks(58 - c.column - length))
        << c.title;
    EXPECT_TRUE(RunHasColours(h.screen(), 11, c.column, length, kBlack, kCyan)) << c.title;
  }
  Harness h;
  ASSERT_FALSE(h.Run([&](Context& ctx) { ShowCalendar(ctx.con, 2026, 5, " 1"); }));
  EXPECT_EQ(h.Text(13, 23, 32), "Su    M   Tu    W   Th    F   Sa");
  EXPECT_TRUE(RunHasColours(h.screen(), 13, 23, 32, kRed, kCyan));
  EXPECT_EQ(h.Text(25, 1, 70), Blanks(10) + "<S> to select new year or month" + Blanks(5) +
                                   "    <Enter> to continue ");
  EXPECT_TRUE(RunHasColours(h.screen(), 25, 1, 70, kCyan, kBlue));
  // Opposite corners of the frame, which fix its size: rows 10 to 20 and columns 20 to 58.
  EXPECT_EQ(h.At(10, 20).ch, 218);
  EXPECT_EQ(h.At(20, 58).ch, 217);
  EXPECT_FALSE(h.screen().cursor_visible);
}

// Cells of rows 14-19 shown cyan on blue: the marked day.
std::vector<std::string> MarkedCells(const Harness& h) {
  // Entries read row:column=character, so a marked two-digit day gives two of them, such as
  // "17:23=2" and "17:24=0".
  std::vector<std::string> marked;
  for (int row = 14; row <= 19; ++row) {
    for (int col = 21; col <= 57; ++col) {
      if (h.At(row, col).fg == kCyan && h.At(row, col).bg == kBlue) {
        marked.push_back(std::to_string(row) + ":" + std::to_string(col) + "=" +
                         h.Text(row, col, 1));
      }
    }
  }
  return marked;
}

TEST(Calendar, MarksTodayOnlyInTheMonthItOpenedOn) {
  Harness h;
  ASSERT_FALSE(h.Run([&](Context& ctx) { ShowCalendar(ctx.con, 2026, 12, "20"); }));
  EXPECT_EQ(MarkedCells(h), std::vector<std::string>({"17:23=2", "17:24=0"}));

  Harness other;
  // S asks for a year and then a month, each ended by Enter. The 20th still exists in November, a
  // Friday at column 23 + 5 * 5 = 48, but must be drawn unmarked.
  other.keys.Type("S2026\r11\r");
  ASSERT_FALSE(other.Run([&](Context& ctx) { ShowCalendar(ctx.con, 2026, 12, "20"); }));
  EXPECT_EQ(other.Text(11, 33, 13), "November 2026");
  EXPECT_EQ(other.Text(16, 48, 2), "20");
  EXPECT_TRUE(MarkedCells(other).empty());

  Harness back;
  // Away to November and back: the mark depends on the month shown, not on whether another was
  // selected in between. The second s is lower case, which must work as well.
  back.keys.Type("S2026\r11\rs2026\r12\r");
  ASSERT_FALSE(back.Run([&](Context& ctx) { ShowCalendar(ctx.con, 2026, 12, "20"); }));
  EXPECT_EQ(MarkedCells(back), std::vector<std::string>({"17:23=2", "17:24=0"}));
}

TEST(Calendar, SelectingAsksInsideTheBlankWindowWithAnEmptyHintRow) {
  Harness h;
  h.keys.Type("s");
  ASSERT_FALSE(h.Run([&](Context& ctx) { ShowCalendar(ctx.con, 2026, 12, "20"); }));
  EXPECT_EQ(h.Text(12, 22, 21), "Year (1899 to 2099): ");
  EXPECT_TRUE(RunHasColours(h.screen(), 12, 22, 21, kBlack, kCyan));
  EXPECT_EQ(h.Text(11, 21, 37), Blanks(37));
  // Row 17 held the week of the 20th a moment before, so this shows that the old month was wiped
  // before the question.
  EXPECT_EQ(h.Text(17, 21, 37), Blanks(37));
  EXPECT_EQ(h.Row(25), Blanks(80));
  EXPECT_TRUE(RunHasColours(h.screen(), 25, 1, 80, kBlack, kBlue));
  // The prompt is 21 characters from column 22, so the entry starts at 22 + 21 = 43.
  EXPECT_EQ(CursorColumn(h.screen()), 43);
  EXPECT_TRUE(h.screen().cursor_visible);

  Harness month;
  // Halves go to the even number in both prompts: 1899.5 becomes 1900 and 12.5 becomes 12, hence
  // December 1900.
  month.keys.Type("S1899.5\r12.5\r");
  ASSERT_FALSE(month.Run([&](Context& ctx) { ShowCalendar(ctx.con, 2026, 12, "20"); }));
  EXPECT_EQ(month.Text(11, 33, 13), "December 1900");
}

TEST(Calendar, ClosesOnEscEnterOrUpAndIgnoresOtherKeys) {
  for (const char* key : {"Esc", "Enter", "Up"}) {
    Harness h;
    h.keys.Type("x").Press("Down").Press(key);
    ASSERT_TRUE(h.Run([&](Context& ctx) { ShowCalendar(ctx.con, 2026, 12, "20"); })) << key;
    // The cleared area reaches one row below and two columns right of the frame, so remains of the
    // window outside its border fail too.
    for (int row = 10; row <= 21; ++row) {
      EXPECT_TRUE(RunHasColours(h.screen(), row, 20, 41, kBlack, kLightGrey)) << key << row;
      EXPECT_EQ(h.Text(row, 20, 41), Blanks(41)) << key << row;
    }
    // The expected hint row is drawn on a second screen, so its wording needs no copy here.
    Harness hints;
    ShowKeyHints(hints.screen());
    EXPECT_EQ(h.Row(25), hints.Row(25)) << key;
  }
  // The loop above would also pass if x or Down had closed the calendar. Here no closing key
  // follows, so Run must end still waiting.
  Harness h;
  h.keys.Type("x").Press("Down").Press("Right");
  EXPECT_FALSE(h.Run([&](Context& ctx) { ShowCalendar(ctx.con, 2026, 12, "20"); }));
}

// Entries are typed in order with Enter after each; the last is the one to be accepted, and value
// is what it must become.
struct EntryCase {
  const char* name;
  bool year;  // else the month prompt
  std::vector<std::string> entries;
  int value;
};

// The range is checked after rounding: 2099.5 becomes 2100 and is refused, 0.4 becomes 0 and is
// refused, but 12.5 becomes 12 and passes.
const EntryCase kEntryCases[] = {
    {"YearHalfRoundsToEven", true, {"1899.5"}, 1900},
    {"YearRoundingPastTheRangeIsRefused", true, {"2099.5", "2000"}, 2000},
    {"EmptyYearIsRefused", true, {"", "1950"}, 1950},
    {"TextAndHugeYearsAreRefused", true, {"abc", "99999999999999999999", "-1899", "1899"}, 1899},
    {"MonthHalfRoundsToEven", false, {"12.5"}, 12},
    {"MonthsOutsideTheRangeAreRefused", false, {"0", "13", "0.4", "7"}, 7},
};

class ReadNumberInRangeTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ReadNumberInRangeTest, AsksAgainAtTheSamePlaceUntilInRange) {
  const EntryCase& c = GetParam();
  const std::string prompt = c.year ? "Year (1899 to 2099): " : "Month (1 to 12): ";
  const int row = c.year ? 12 : 13;
  const int entry_column = c.year ? 43 : 39;
  Harness h;
  for (const std::string& entry : c.entries) h.keys.Type(entry + "\r");
  int value = 0;
  // True means the last entry was accepted. Had an earlier one been taken, value would differ from
  // the expected number.
  ASSERT_TRUE(h.Run([&](Context& ctx) {
    value = c.year ? ReadNumberInRange(ctx.con, prompt, row, 1899, 2099)
                   : ReadNumberInRange(ctx.con, prompt, row, 1, 12);
  }));
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(h.Text(row, 22, static_cast<int>(prompt.size())), prompt);
  // Eight columns are compared so that a refused entry must be erased before the next: "2000"
  // typed after "2099.5" may leave no ".5" behind.
  EXPECT_EQ(h.Text(row, entry_column, 8), Padded(c.entries.back(), 8));
}

INSTANTIATE_TEST_SUITE_P(Calendar, ReadNumberInRangeTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return info.param.name; });

TEST(Calendar, UtilitysMenuOpensItOnTheMonthAndDayItWasGiven) {
  Harness h;
  InstallCommands(h.ctx);
  h.keys.Type("c");
  ASSERT_FALSE(h.Run([](Context& ctx) {
    // The menu gets the date as text, the month with a leading blank, and must hand it on so that
    // the same two cells are marked as when ShowCalendar is called directly.
    UtilitiesMenu(ctx, {.top = 3, .left = 35, .width = 12, .rows_below = 4}, "2026", " 12", "20");
  }));
  EXPECT_EQ(h.Text(11, 33, 13), "December 2026");
  EXPECT_EQ(MarkedCells(h), std::vector<std::string>({"17:23=2", "17:24=0"}));
}

}  // namespace
}  // namespace tally

/*
 * Shows one month in a framed window and lets the user switch to another. CalendarCommand turns
 * the menu's texts into numbers and enters ShowCalendar, whose loop draws the window, month and
 * hints, then waits for a key. S leads through SelectYearMonth to a new month and another pass;
 * the other accepted keys end the loop and clear the window. MonthStart supplies the weekday and
 * length from which WriteMonth lays out the grid, and the grid's line breaks follow the screen
 * cursor.
 */
#include "utilities/calendar.hpp"

#include <array>
#include <string>

#include "console/keyboard/keys.hpp"
#include "console/text/numtext.hpp"
#include "shell/main_menu.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// Days of each month of a common year, 1-12; 0 unused.
constexpr std::array<int, 13> kMonthDays{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The window: frame on rows 10-20, columns 20-58.
constexpr int kTop = 10;
constexpr int kLeft = 20;
constexpr int kWidth = 39;
constexpr int kHeight = 10;

constexpr int kTitleRow = 11;
constexpr int kWeekdayRow = 13;
constexpr int kFirstWeekRow = 14;
constexpr int kSundayColumn = 23;
constexpr int kCellWidth = 5;
// 23 + 6 * 5 = 53, the column where a Saturday's two digits start.
constexpr int kSaturdayColumn = kSundayColumn + 6 * kCellWidth;
constexpr int kPromptColumn = 22;
constexpr int kEntryWidth = 8;

constexpr Rect kWindow{.top = kTop, .left = kLeft, .width = kWidth, .rows_below = kHeight};

void DrawCalendarWindow(Screen& s) { DrawWindow(s, kWindow, kBlue, kCyan); }

void WriteTitle(Screen& s, int year, int month) {
  // Centred on the whole frame width: a title of 10 characters starts at 20 + (39 - 10) / 2 = 34.
  const std::string title =
      std::string(kMonthNames.at(static_cast<std::size_t>(month))) + IntText(year);
  Locate(s, kTitleRow, kLeft + (kWidth - static_cast<int>(title.size())) / 2, false);
  SetColour(s, kBlack, kCyan);
  Print(s, title);
}

// marked_day is 0 when no day of this month is today.
void WriteMonth(Screen& s, YearMonth shown, double marked_day) {
  const MonthShape shape = MonthStart(shown.year, shown.month);
  Locate(s, kTitleRow, kPromptColumn, false);
  SetColour(s, kBlue, kCyan);
  // Columns 22-56 are blanked, which stays clear of the frame lines in columns 20 and 58.
  for (int row = kTitleRow; row <= kTitleRow + 1; ++row) {
    Locate(s, row, kPromptColumn);
    BlankRun(s, 35);
  }
  WriteTitle(s, shown.year, shown.month);
  SetColour(s, kRed, kCyan);
  Locate(s, kWeekdayRow, kSundayColumn);
  Print(s, "Su    M   Tu    W   Th    F   Sa");

  Locate(s, kFirstWeekRow, kSundayColumn + kCellWidth * shape.first_weekday);
  int week_row = 0;
  for (int day = 1; day <= shape.days; ++day) {
    // Days start at 1, so a marked_day of 0 matches none of them.
    if (day == marked_day) {
      SetColour(s, kCyan, kBlue);
      Print(s, FieldPicture("##", day));
      SetColour(s, kBlue, kCyan);
      // The three blanks after the marked day go back to the normal colours, so the highlight
      // covers just the two digits.
      BlankRun(s, 3);
    } else {
      SetColour(s, kBlue, kCyan);
      Print(s, FieldPicture("##   ", day));
    }
    // A day cell moves the cursor five columns. After a Friday it stands at 48 + 5 = 53, still on
    // this row; after a Saturday it stands at 58, past 53, and the next week begins. A 31-day
    // month starting on Saturday needs six rows, 14 to 19, which just fits above the bottom frame
    // on row 20.
    if (CursorColumn(s) > kSaturdayColumn) {
      ++week_row;
      Locate(s, kFirstWeekRow + week_row, kSundayColumn);
    }
  }
}

// Columns 71-80 keep the blanks the Utilitys menu wrote.
void WriteCalendarHints(Screen& s) {
  // 10 + 31 + 5 + 24 columns are written, 70 in all.
  SetColour(s, kCyan, kBlue);
  Locate(s, kRows, 1);
  BlankRun(s, 10);
  Print(s, "<S> to select new year or month");
  BlankRun(s, 5);
  Print(s, "    <Enter> to continue ");
}

// Esc and the up arrow also leave the calendar, though the hint row names only S and Enter.
Key WaitCalendarKey(Console& con) {
  return PollForKey(con, {Key{'S'}, kKeyEsc, kKeyEnter, kKeyUp}, {.upper_case = true});
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The sum is the number of days since the epoch, modulo 7: a common year shifts the weekday by 365
// % 7 = 1, a leap year by 2. For March 2000, the 101 years 1899-1999 with 24 leap years give 125,
// January and February add 59 and the leap day 1; 185 % 7 = 3, a Wednesday. The year must not lie
// before 1899, and a month beyond the table makes at() throw.
MonthShape MonthStart(int year, int month) {
  int sum = 0;
  for (int y = kFirstCalendarYear; y < year; ++y) sum += IsLeapYear(y) ? 2 : 1;
  for (int i = 1; i < month; ++i) sum += kMonthDays.at(static_cast<std::size_t>(i));
  int days = kMonthDays.at(static_cast<std::size_t>(month));
  if (IsLeapYear(year)) {
    if (month > 2) sum += 1;
    if (month == 2) days += 1;
  }
  return {sum % 7, days};
}

void ShowCalendar(Console& con, int year, int month, std::string_view day_text) {
  Screen& s = con.screen;
  const double today = TextToNumber(day_text);
  YearMonth shown{year, month};
  for (;;) {
    DrawCalendarWindow(s);
    // Today is a day of the month the calendar opened on, not of every month shown.
    const bool is_current = shown.year == year && shown.month == month;
    WriteMonth(s, shown, is_current ? today : 0);
    WriteCalendarHints(s);
    if (WaitCalendarKey(con) != Key{'S'}) break;
    SetColour(s, kBlack, kBlue);
    Locate(s, kRows, 1);
    BlankRun(s, kCols);
    // Drawing the frame again wipes the month from the interior, so the prompts appear in an empty
    // window.
    DrawCalendarWindow(s);
    shown = SelectYearMonth(con);
  }
  SetColour(s, kBlack, kLightGrey);
  ClearRegion(s, WithShadow(kWindow));
  ShowKeyHints(s);
}

YearMonth SelectYearMonth(Console& con) {
  const std::string year_prompt = "Year (" + std::to_string(kFirstCalendarYear) + " to " +
                                  std::to_string(kLastCalendarYear) + "): ";
  const int year = ReadNumberInRange(con, year_prompt, 12, kFirstCalendarYear, kLastCalendarYear);
  const int month = ReadNumberInRange(con, "Month (1 to 12): ", 13, 1, 12);
  return {year, month};
}

int ReadNumberInRange(Console& con, std::string_view prompt, int row, int minimum, int maximum) {
  Screen& s = con.screen;
  SetColour(s, kBlack, kCyan);
  Locate(s, row, kPromptColumn, true);
  Print(s, prompt);
  // The entry starts wherever the prompt ended, so prompts of different lengths need no column of
  // their own.
  const int entry_column = CursorColumn(s);
  for (;;) {
    Locate(s, row, entry_column);
    BlankRun(s, kEntryWidth);
    Locate(s, row, entry_column);
    // The range is tested on the rounded long before it is narrowed to int. For the month, 12.5
    // rounds to 12 and is accepted, while 0.5 rounds to 0 and is asked again.
    const long value = RoundHalfEven(TextToNumber(LineInput(con)));
    if (value >= minimum && value <= maximum) return static_cast<int>(value);
  }
}

void CalendarCommand(Context& ctx, const MenuCall& call) {
  const long year = RoundHalfEven(TextToNumber(call.year_text));
  const long month = RoundHalfEven(TextToNumber(call.month_text));
  ShowCalendar(ctx.con, static_cast<int>(year), static_cast<int>(month), call.day_text);
}

}  // namespace tally

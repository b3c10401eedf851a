// A one-month calendar for any month from 1899 to 2099, opened on the
// current month with today's day number marked.
#pragma once

#include <string>
#include <string_view>

#include "shell/context.hpp"

namespace tally {

inline constexpr int kFirstCalendarYear = 1899;
inline constexpr int kLastCalendarYear = 2099;

bool IsLeapYear(int year);

struct MonthShape {
  int first_weekday;  // 0 Sunday to 6 Saturday
  int days;
};

// Counts whole years and months from 1 January 1899, a Sunday.
MonthShape MonthStart(int year, int month);

// Shows the month until Esc, Enter or the up arrow; S asks for another one.
// The day text (" 5") is today's, so it is marked only in the month shown
// first. On return the window and its shadow are blank and row 25 holds the
// standard hints.
void ShowCalendar(Console& con, int year, int month, std::string_view day_text);

struct YearMonth {
  int year;
  int month;
};

// The year and month prompts inside the blank calendar window.
YearMonth SelectYearMonth(Console& con);

// Asks at (row, 22) until the entry, rounded half to even, lies within the
// range; a refused entry is blanked and asked again at the same place.
int ReadNumberInRange(Console& con, std::string_view prompt, int row, int minimum, int maximum);

// The Utilitys menu's Calendar item: the year and month texts as numbers.
void CalendarCommand(Context& ctx, const MenuCall& call);

}  // namespace tally

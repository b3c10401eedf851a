// Start-up, the menu bar with the live date and time, and the farewell.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/context.hpp"

namespace tally {

inline constexpr std::array<std::string_view, 4> kMenuTitles{"Worksheets", "Files", "Utilitys",
                                                             "Help"};
extern const std::array<std::string_view, 13> kMonthNames;  // 1-12; 0 unused

// The fields of the title row, taken from the date and time texts.
struct DateFields {
  int month = 1;
  int day = 1;
  std::string day_text;      // number-to-text of the day: " 5"
  std::string year_text;     // four digits
  int hour = 0;              // 0-23
  std::string minutes_text;  // ":05"
};

DateFields ReadDateFields(std::string_view date_text, std::string_view time_text);
// "12" for 0 and 12, otherwise the hour mod 12, with " am " or " pm ".
int TwelveHour(int hour);
// Runs the program from start-up to its end and gives the exit status: 0
// after the farewell, 1 after the unanticipated-error box, 128 + the signal
// when a signal or a lost terminal ended it. On every way out the console is
// ended (EndConsole): terminal given back, print job ended, files closed.
int MainMenu(Context& ctx);

}  // namespace tally

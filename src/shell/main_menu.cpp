#include "shell/main_menu.hpp"

#include <algorithm>

#include "console/text/numtext.hpp"
#include "shell/error_box.hpp"
#include "shell/help.hpp"
#include "shell/menus.hpp"
#include "shell/program_end.hpp"
#include "shell/window.hpp"

namespace tally {

const std::array<std::string_view, 13> kMonthNames{
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

namespace {

// What Enter or the down arrow at a title opens, with the geometry it is
// opened at, and the region cleared after it returns.
enum class Opens { kPullDown, kUtilities, kHelp };

struct TitleCall {
  Opens opens;
  Rect frame;       // the menu's; unused for the help
  int menu_number;  // the pull-down's number, 1-3
  Rect cleared;
};

// clang-format off
constexpr std::array<TitleCall, 4> kTitleCalls{{
    // opens            frame: top left width below   menu  cleared: top left width below
    {Opens::kPullDown,  {3, 8,  10, 3},               1,    {3, 2,  22, 12}},  // Worksheets
    {Opens::kPullDown,  {3, 17, 21, 3},               2,    {3, 15, 25, 14}},  // Files
    {Opens::kUtilities, {3, 35, 12, 4},               0,    {3, 31, 20, 7}},   // Utilitys
    {Opens::kHelp,      {},                           0,    {3, 4,  75, 20}},  // Help
}};
// clang-format on

MenuExit OpenTitle(Context& ctx, const TitleCall& call, const DateFields& f) {
  switch (call.opens) {
    case Opens::kPullDown:
      return PullDownMenu(ctx, call.frame, call.menu_number);
    case Opens::kUtilities:
      return UtilitiesMenu(ctx, call.frame, f.year_text, IntText(f.month), f.day_text);
    case Opens::kHelp:
      return ShowHelp(ctx.con);
  }
  return MenuExit::kClosed;
}

int TitleStart(std::size_t index) {
  int col = 8;
  for (std::size_t i = 0; i < index; ++i) col += static_cast<int>(kMenuTitles[i].size()) + 7;
  return col;
}

void StartScreen(Screen& s) {
  SetColour(s, kBlue, kLightGrey);
  ClearScreen(s);
  SetColour(s, kCyan, kBlue);
  Locate(s, 1, 1, false);
  BlankRun(s, 31);
  Locate(s, 1, 47);
  BlankRun(s, 34);
  Locate(s, 1, 32);
  Print(s, " TALLY-PAD 3 v1.0 ");
  ShowKeyHints(s);
  SetColour(s, kBlack, kCyan);
  Locate(s, 2, 1);
  BlankRun(s, 80);
}

void DrawBar(Screen& s, std::size_t current) {
  SetColour(s, kBlack, kCyan);
  Locate(s, 2, 1);
  for (std::string_view title : kMenuTitles) {
    BlankRun(s, 7);
    Print(s, title);
  }
  Locate(s, 2, TitleStart(current) - 7);
  BlankRun(s, 7);
  SetColour(s, kLightGrey, kRed);
  Print(s, kMenuTitles[current]);
}

void DrawDateTime(Screen& s, const DateFields& f) {
  SetColour(s, kCyan, kBlue);
  Locate(s, 1, 71);
  Print(s, IntText(TwelveHour(f.hour)));
  Print(s, f.minutes_text);
  Print(s, f.hour < 12 ? " am " : " pm ");
  Locate(s, 1, 2);
  Print(s, kMonthNames[static_cast<std::size_t>(f.month)]);
  Print(s, f.day_text);
  Print(s, " ");
  Print(s, f.year_text);
  // A shorter date than the last one (December 31 to January 1) must not
  // leave digits of the old one behind; the title starts at column 32.
  while (CursorColumn(s) < 32) Print(s, " ");
}

void Farewell(Console& con) {
  Screen& s = con.screen;
  SetColour(s, kBlue, kCyan);
  ClearScreen(s);
  Locate(s, 11, 35);
  Print(s, "GOOD BYE");
  Pause(con, 1);
  SetColour(s, kLightGrey, kBlack);
  ClearScreen(s);
  ShowNow(con);
}

int NumberAt(std::string_view text, std::size_t pos, std::size_t len) {
  if (pos >= text.size()) return 0;
  return static_cast<int>(TextToNumber(text.substr(pos, len)));
}

}  // namespace

DateFields ReadDateFields(std::string_view date_text, std::string_view time_text) {
  DateFields f;
  f.month = NumberAt(date_text, 0, 2);
  if (f.month < 1 || f.month > 12) f.month = 1;
  f.day = NumberAt(date_text, 3, 2);
  f.day_text = IntText(f.day);
  f.year_text = std::string(date_text.substr(std::min<std::size_t>(6, date_text.size()), 4));
  f.hour = NumberAt(time_text, 0, 2);
  f.minutes_text = std::string(time_text.substr(std::min<std::size_t>(2, time_text.size()), 3));
  return f;
}

int TwelveHour(int hour) {
  int h = hour - 12;
  if (h == -12) {
    h = 12;
  } else if (h < 0) {
    h += 12;
  } else if (h == 0) {
    h = 12;
  }
  return h;
}

namespace {

int RunBar(Context& ctx) {
  Console& con = ctx.con;
  Screen& s = con.screen;
  SelectTextMode(s);
  StartScreen(s);
  std::size_t current = 0;
  for (;;) {
    DrawBar(s, current);
    DateFields fields;
    const auto show_date_time = [&] {
      const ClockReading now = con.clock.Read();
      fields = ReadDateFields(now.date_text, now.time_text);
      DrawDateTime(s, fields);
    };
    const Key key = PollForKey(con, {kKeyEsc, kKeyEnter, kKeyDown, kKeyRight}, {}, show_date_time);
    if (key == kKeyEsc) {
      Farewell(con);
      return 0;
    }
    if (key == kKeyRight) {
      current = (current + 1) % kMenuTitles.size();
      continue;
    }
    const TitleCall& call = kTitleCalls[current];
    const MenuExit exit = OpenTitle(ctx, call, fields);
    SetColour(s, kBlack, kLightGrey);
    ClearRegion(s, call.cleared);
    if (exit == MenuExit::kNextTitle) current = (current + 1) % kMenuTitles.size();
  }
}

// A fault no screen expected (out of memory, an index out of range), inside a
// menu or outside one (drawing the bar, reading the date, the farewell), ends
// the program through the unanticipated-error box.
int RunGuarded(Context& ctx) {
  try {
    return RunBar(ctx);
  } catch (const std::exception&) {
    FatalError(ctx, ErrorNumberFor(std::current_exception()));
  }
}

}  // namespace

int MainMenu(Context& ctx) {
  int status = 0;
  try {
    status = RunGuarded(ctx);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const EndSignal& end) {
    status = 128 + end.signal;
  }
  EndConsole(ctx.con);
  return status;
}

}  // namespace tally

#include "shell/main_menu.hpp"

#include <algorithm>

#include "console/numtext.hpp"
#include "shell/error_box.hpp"
#include "shell/help.hpp"
#include "shell/menus.hpp"
#include "shell/window.hpp"

namespace tally {

const std::array<std::string_view, 13> kMonthNames{
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

namespace {

// What Enter or the down arrow at a title opens, and the region cleared after it.
struct TitleCall {
  MenuExit (*open)(Context&, const DateFields&);
  int clear_top, clear_left, clear_height, clear_width;
};

MenuExit OpenWorksheets(Context& ctx, const DateFields&) {
  return PullDownMenu(ctx, 3, 8, 10, 3, 1);
}

MenuExit OpenFiles(Context& ctx, const DateFields&) { return PullDownMenu(ctx, 3, 17, 21, 3, 2); }

MenuExit OpenUtilitys(Context& ctx, const DateFields& f) {
  return UtilitiesMenu(ctx, 3, 35, 12, 4, f.year_text, IntText(f.month), f.day_text);
}

MenuExit OpenHelp(Context& ctx, const DateFields&) { return ShowHelp(ctx); }

const std::array<TitleCall, 4> kTitleCalls{{
    {OpenWorksheets, 3, 2, 12, 22},
    {OpenFiles, 3, 15, 14, 25},
    {OpenUtilitys, 3, 31, 7, 20},
    {OpenHelp, 3, 4, 20, 75},
}};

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
  con.backend.Present(s, true);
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

MenuItems BuildMenuItems() {
  return MenuItems{{
      {"Create", "Recall", "Addition", "Subtraction", "Multiplication", "Division", "View List",
       "Print List"},
      {"Load data file", "Backup data file", "", "", "", "", "", ""},
      {"Calendar", "1Printer", "2Printer", "", "", "", "", ""},
  }};
}

int MainMenu(Context& ctx) {
  Console& con = ctx.con;
  Screen& s = con.screen;
  SelectTextMode(s);
  ctx.menu_items = BuildMenuItems();
  StartScreen(s);
  std::size_t current = 0;
  for (;;) {
    DrawBar(s, current);
    DateFields fields;
    std::string key;
    for (;;) {
      fields = ReadDateFields(con.clock.DateText(), con.clock.TimeText());
      DrawDateTime(s, fields);
      key = PollKey(con);
      if (key == kKeyEsc || key == kKeyEnter || key == kKeyDown || key == kKeyRight) break;
    }
    if (key == kKeyEsc) {
      Farewell(con);
      return 0;
    }
    if (key == kKeyRight) {
      current = (current + 1) % kMenuTitles.size();
      continue;
    }
    const TitleCall& call = kTitleCalls[current];
    MenuExit exit = MenuExit::kClosed;
    try {
      exit = call.open(ctx, fields);
    } catch (const std::exception&) {
      // A fault no screen expected (out of memory, an index out of range)
      // ends the program through the unanticipated-error box.
      FatalError(ctx, ErrorNumberFor(std::current_exception()));
    }
    SetColour(s, kBlack, kLightGrey);
    ClearRegion(s, call.clear_top, call.clear_left, call.clear_height, call.clear_width);
    if (exit == MenuExit::kNextTitle) current = (current + 1) % kMenuTitles.size();
  }
}

}  // namespace tally

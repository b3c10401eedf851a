#include "console/keyboard/keyboard.hpp"

#include <algorithm>
#include <cmath>

#include "console/console.hpp"
#include "console/text/numtext.hpp"

namespace tally {
namespace {

void Fill(Console& con, int wait_ms) {
  if (con.keys.empty()) con.backend.WaitForKeys(con.screen, wait_ms, con.keys);
}

char Take(Console& con) {
  char ch = con.keys.front();
  con.keys.pop_front();
  return ch;
}

// One whole key, blocking: a character, or an extended key read as its 0 and
// then its scan code.
Key WaitKey(Console& con);

// Reads keys with read until one that the filter lets through is wanted.
template <typename ReadKey>
Key TakeWanted(ReadKey read, const KeyWanted& wanted, KeyFilter filter) {
  for (;;) {
    Key key = read();
    if (key.IsNone()) continue;  // a poll in which no key came
    if (filter.drop_extended && key.IsExtended()) continue;
    if (filter.upper_case) key = key.Upper();
    if (wanted(key)) return key;
  }
}

}  // namespace

int MillisecondsToNextMinute(double seconds_since_midnight) {
  // A few milliseconds past the minute, so that the clock read on waking
  // shows the new one.
  constexpr int kPastTheMinuteMs = 5;
  const double into_minute = std::fmod(std::max(seconds_since_midnight, 0.0), 60.0);
  return static_cast<int>(std::ceil((60.0 - into_minute) * 1000.0)) + kPastTheMinuteMs;
}

Key PollKey(Console& con) {
  Fill(con, MillisecondsToNextMinute(con.clock.SecondsSinceMidnight()));
  if (con.keys.empty()) return {};
  const char ch = Take(con);
  if (ch != '\0') return Key{ch};
  Fill(con, kPollWaitMs);
  if (con.keys.empty()) return {};
  return Key::Extended(static_cast<unsigned char>(Take(con)));
}

char WaitChar(Console& con) {
  while (con.keys.empty()) con.backend.WaitForKeys(con.screen, kWaitForever, con.keys);
  return Take(con);
}

namespace {

Key WaitKey(Console& con) {
  const char ch = WaitChar(con);
  if (ch != '\0') return Key{ch};
  return Key::Extended(static_cast<unsigned char>(WaitChar(con)));
}

}  // namespace

Key PollForKey(Console& con, const KeyWanted& wanted, KeyFilter filter,
               const std::function<void()>& before_poll) {
  return TakeWanted(
      [&] {
        if (before_poll) before_poll();
        return PollKey(con);
      },
      wanted, filter);
}

Key WaitForKey(Console& con, const KeyWanted& wanted, KeyFilter filter) {
  return TakeWanted([&] { return WaitKey(con); }, wanted, filter);
}

std::string LineInput(Console& con) {
  std::string text;
  bool was_visible = con.screen.cursor_visible;
  Locate(con.screen, con.screen.row, CursorColumn(con.screen), true);
  for (;;) {
    char ch = WaitChar(con);
    if (ch == kEnterChar) break;
    if (ch == '\0') {  // extended keys do not edit the line
      WaitChar(con);
      continue;
    }
    if (ch == kBackspaceChar) {
      if (text.empty()) continue;
      text.pop_back();
      // The cell of the removed character, which may be the row's last one.
      int col = con.screen.col > kCols ? kCols : con.screen.col - 1;
      Locate(con.screen, con.screen.row, col);
      Print(con.screen, " ");
      Locate(con.screen, con.screen.row, col);
      continue;
    }
    if (static_cast<unsigned char>(ch) < 32 || con.screen.col > kCols) continue;
    // The row's last cell is written without moving on to the next row.
    int row = con.screen.row;
    int col = con.screen.col;
    Print(con.screen, std::string_view(&ch, 1));
    text += ch;
    if (col == kCols) {
      con.screen.row = row;
      con.screen.col = kCols + 1;
    }
  }
  if (con.screen.col > kCols) con.screen.col = kCols;
  Locate(con.screen, con.screen.row, con.screen.col, was_visible);
  return text;
}

double InputNumber(Console& con, std::string_view prompt) {
  Screen& s = con.screen;
  // Asked again where it was first asked, so that a question near the bottom
  // never walks onto the hint row; the refused entry is blanked.
  const int row = CursorRow(s);
  const int col = CursorColumn(s);
  for (;;) {
    Print(s, prompt);
    std::string line = LineInput(con);
    if (IsNumberText(line)) return TextToNumber(line);
    if (row < kRows) {
      Locate(s, row + 1, 1);
      Print(s, "Redo from start");
    }
    Locate(s, row, col);
    BlankRun(s, kCols - col + 1);
    Locate(s, row, col);
  }
}

}  // namespace tally

// The keyboard: whole keys by polling, single characters, line entry and
// prompted numbers, read through the console's key queue.
#pragma once

#include <string>
#include <string_view>

namespace tally {

struct Console;

// The waiting key: one character, or 0 and a scan code; empty when none is
// waiting. With nothing waiting it blocks until a key comes or the clock
// reaches its next minute, so a screen that loops on it costs nothing while
// idle and a clock shown on the screen stays right to the minute.
std::string PollKey(Console& con);
// Blocks for one character; an extended key gives 0 now and its scan code next.
char WaitChar(Console& con);
// Entry at the cursor with echo and Backspace, ended by Enter (not returned).
// It takes no characters past column 80, so it never wraps or scrolls.
std::string LineInput(Console& con);
// Writes the prompt and reads a number; a line that is not one is answered
// with "Redo from start" on the next line and asked again.
double InputNumber(Console& con, std::string_view prompt);

// How long PollKey may wait at the given seconds since midnight: to just past
// the next whole minute.
int MillisecondsToNextMinute(double seconds_since_midnight);

}  // namespace tally

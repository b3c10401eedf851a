// The printed table of every saved format, in file order.
#pragma once

#include "shell/context.hpp"
#include "shell/window.hpp"

namespace tally {

// Where the window that says there is nothing to print stands, and what
// removes it with its shadow; the Formats menu clears it too on its way out.
inline constexpr Rect kNoFormatsWindow{.top = 10, .left = 15, .width = 20, .rows_below = 2};
inline constexpr Rect kNoFormatsArea{.top = 10, .left = 15, .width = 22, .rows_below = 4};

// Asks whether to print, then prints the heading and one row per format of
// TLYPAD3.DAT, each followed by an empty line.
void PrintFormatList(Context& ctx);

}  // namespace tally

// The pull-down menus under the bar and the Create sub-menu. They share one
// behaviour: Enter or an item's letter runs the item and the menu stays open,
// the down arrow moves the highlight round, Esc or the up arrow closes, and the
// right arrow closes with NextTitle.
#pragma once

#include <string>
#include <string_view>

#include "shell/context.hpp"

namespace tally {

// Menu 1 (Worksheets) or 2 (Files), framed at the caller's geometry.
MenuExit PullDownMenu(Context& ctx, int top, int left, int width, int height, int menu_number);
// The three utilities; the date texts go on to the calendar.
MenuExit UtilitiesMenu(Context& ctx, int top, int left, int width, int height,
                       const std::string& year_text, const std::string& month_text,
                       const std::string& day_text);
// The four problem types below the Worksheets menu. It clears its own area on
// every way out, so the Worksheets menu beside it stays whole.
MenuExit CreateMenu(Context& ctx);

}  // namespace tally

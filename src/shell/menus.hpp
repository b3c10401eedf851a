// The menus: the pull-downs under the bar, the Create sub-menu and any menu a
// subsystem builds the same way. They share one behaviour: Enter or an item's
// letter runs the item and the menu stays open, the down arrow moves the
// highlight round, Esc or the up arrow closes, and the right arrow closes
// with NextTitle.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/context.hpp"
#include "shell/window.hpp"

namespace tally {

// One item: where its text stands, the key that runs it, and what it runs,
// either work of its own or one of the commands the program supplies. With
// neither set the item returns at once.
struct MenuRow {
  MenuItemPlace text;
  char letter;  // compared with the key in upper case
  MenuAction action = nullptr;
  MenuAction Commands::*command = nullptr;
};

// A name written on the top border, blue on cyan.
struct MenuTitle {
  std::string_view text;
  int column = 0;
};

struct MenuTable {
  Rect frame;
  std::span<const MenuRow> rows;  // one or more, on the rows below the top border
  // Marks on the top border at left + inset and left + width - 1 - inset tie
  // the menu to its title on the bar; 0 for none.
  int connector_inset = 0;
  MenuTitle title{};  // none when its text is empty
  // Writes row 25 before any item runs; nullptr where the items see to it.
  void (*before_item)(Screen&) = nullptr;
  // Blanked, in order, on every way out; empty where the caller clears.
  std::span<const Rect> clear_on_close{};
};

// Runs a menu until it is closed. Each item is told its own text and the
// rest of call.
MenuExit RunMenu(Context& ctx, const MenuTable& menu, const MenuCall& call = {});

// Menu 1 (Worksheets) or 2 (Files), framed at the caller's geometry.
MenuExit PullDownMenu(Context& ctx, const Rect& frame, int menu_number);
// The three utilities; the date texts go on to the calendar.
MenuExit UtilitiesMenu(Context& ctx, const Rect& frame, const std::string& year_text,
                       const std::string& month_text, const std::string& day_text);
// The four problem types below the Worksheets menu. It clears its own area on
// every way out, so the Worksheets menu beside it stays whole.
MenuExit CreateMenu(Context& ctx);

}  // namespace tally

// The menus: the pull-downs under the bar and any menu a subsystem builds the
// same way, as the Create and Formats sub-menus are. They share one behaviour: Enter or an item's
// letter runs the item and the menu stays open, the down arrow moves the
// highlight round, Esc or the up arrow closes, and the right arrow closes
// with NextTitle.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "shell/context.hpp"
#include "shell/window.hpp"

namespace tally {

// One item: its text, whose first character is the key that runs it (keys
// are compared in upper case, so the text starts with a capital or a digit),
// and what it runs, either work of its own or one of the commands the program
// supplies. With neither set the item returns at once.
struct MenuRow {
  std::string_view text;
  MenuAction action = nullptr;
  MenuAction Commands::*command = nullptr;
};

constexpr char MenuLetter(const MenuRow& row) { return row.text.front(); }

// True when every row has a letter an upper-cased key can be, and no two rows
// of the menu share one; the constant menus assert it.
constexpr bool RowsLettered(std::span<const MenuRow> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].text.empty()) return false;
    const char letter = MenuLetter(rows[i]);
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9'))) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (MenuLetter(rows[j]) == letter) return false;
    }
  }
  return !rows.empty();
}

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
// Runs a menu of choices among the entries of a caller's table, one row for
// each in its order: running a row hands its place (0-based) to choose
// instead of running the row's action.
MenuExit RunMenu(Context& ctx, const MenuTable& menu,
                 const std::function<void(std::size_t place)>& choose);

// Menu 1 (Worksheets) or 2 (Files), framed at the caller's geometry.
MenuExit PullDownMenu(Context& ctx, const Rect& frame, int menu_number);
// The three utilities; the date texts go on to the calendar.
MenuExit UtilitiesMenu(Context& ctx, const Rect& frame, const std::string& year_text,
                       const std::string& month_text, const std::string& day_text);

}  // namespace tally

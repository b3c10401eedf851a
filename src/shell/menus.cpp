/*
 * Runs the drop-down menus from tables of rows. Both forms of RunMenu, and through them the two
 * bar menus, end in RunRows, which draws the frame, polls for keys and hands the index of the
 * chosen row to a callback. That callback either runs the row's action or passes the index to the
 * caller. Choosing an item doesn't close the menu: the loop goes on with the same highlight until
 * a closing key comes.
 */
#include "shell/menus.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "shell/window.hpp"

namespace tally {
namespace {

constexpr std::array<MenuRow, 2> kWorksheetsRows{{
    {"Create", nullptr, &Commands::create},
    {"Recall", nullptr, &Commands::recall},
}};
static_assert(RowsLettered(kWorksheetsRows));

constexpr std::array<MenuRow, 2> kFilesRows{{
    {"Load data file", nullptr, &Commands::load_data_file},
    {"Backup data file", nullptr, &Commands::backup_data_file},
}};
static_assert(RowsLettered(kFilesRows));

// The first character of each text is its key, so two printer items need different leading digits.
// Changing a text changes its key and also the item text that its command receives.
constexpr std::array<MenuRow, 3> kUtilitiesRows{{
    {"Calendar", nullptr, &Commands::calendar},
    {"1Printer", nullptr, &Commands::printer_1},
    {"2Printer", nullptr, &Commands::printer_2},
}};
static_assert(RowsLettered(kUtilitiesRows));

// Indexed by menu number - 1; the frame is the caller's. The inset is 3 to
// the power of the menu number, which puts the marks under the title. The
// Worksheets items see to row 25 themselves.
constexpr std::array<MenuTable, 2> kBarMenus{{
    {.frame = {}, .rows = kWorksheetsRows, .connector_inset = 3},
    {.frame = {}, .rows = kFilesRows, .connector_inset = 9, .before_item = BlankHintRow},
}};

// With the frame the bar passes, left 35 and width 12, the marks fall on columns 38 and 35 + 12 -
// 1 - 3 = 43.
constexpr MenuTable kUtilitiesMenu{
    .frame = {}, .rows = kUtilitiesRows, .connector_inset = 3, .before_item = BlankHintRow};

std::string_view ItemText(const MenuTable& menu, std::size_t index) {
  return menu.rows[index].text;
}

// Items start right below the top border, so the frame needs one more row below its top than there
// are items: two items under a border on row 3 take rows 4 and 5, and the bottom border takes row
// 6.
int ItemRow(const MenuTable& menu, std::size_t index) {
  return menu.frame.top + 1 + static_cast<int>(index);
}

void DrawBorderMarks(Screen& s, const MenuTable& menu) {
  const Rect& frame = menu.frame;
  if (menu.connector_inset != 0) {
    SetColour(s, kBlue, kCyan);
    Locate(s, frame.top, frame.left + menu.connector_inset);
    Print(s, Chr(kConnectorMark));
    Locate(s, frame.top, frame.left + frame.width - 1 - menu.connector_inset);
    Print(s, Chr(kConnectorMark));
  }
  // Written after the marks, so a title that reaches their columns covers them.
  if (!menu.title.text.empty()) {
    SetColour(s, kBlue, kCyan);
    Locate(s, frame.top, menu.title.column);
    Print(s, menu.title.text);
  }
}

// Also takes away an earlier highlight, as it repaints every item in the plain colours.
// HighlightItem must therefore come after it.
void DrawItems(Screen& s, const MenuTable& menu) {
  SetColour(s, kRed, kCyan);
  for (std::size_t i = 0; i < menu.rows.size(); ++i) {
    Locate(s, ItemRow(menu, i), menu.frame.left + 2);
    Print(s, ItemText(menu, i).substr(0, 1));
  }
  SetColour(s, kBlack, kCyan);
  for (std::size_t i = 0; i < menu.rows.size(); ++i) {
    const std::string_view text = ItemText(menu, i);
    Locate(s, ItemRow(menu, i), menu.frame.left + 3);
    // The start is held to the length of the text because substr throws when it begins past the
    // end, as it would at 1 in an empty text.
    Print(s, text.substr(std::min<std::size_t>(1, text.size())));
  }
}

void HighlightItem(Screen& s, const MenuTable& menu, std::size_t index) {
  SetColour(s, kLightGrey, kRed);
  Locate(s, ItemRow(menu, index), menu.frame.left + 2);
  Print(s, ItemText(menu, index));
}

// Cursor keys and other keys that are not characters match no item. The comparison is exact, so it
// counts on WaitMenuKey asking for upper case: "b" has to arrive as "B" to find "Backup data
// file".
std::optional<std::size_t> LetteredItem(const MenuTable& menu, Key key) {
  if (!key.IsChar()) return std::nullopt;
  for (std::size_t i = 0; i < menu.rows.size(); ++i) {
    if (MenuLetter(menu.rows[i]) == key.ch) return i;
  }
  return std::nullopt;
}

bool IsMenuKey(const MenuTable& menu, Key key) {
  return key == kKeyEnter || key == kKeyEsc || key == kKeyDown || key == kKeyUp ||
         key == kKeyRight || LetteredItem(menu, key).has_value();
}

Key WaitMenuKey(Console& con, const MenuTable& menu) {
  return PollForKey(con, [&](Key key) { return IsMenuKey(menu, key); }, {.upper_case = true});
}

// A row's own action wins over its command. The result is empty when neither is set, or when the
// program left that command unset, and RunItem has to test for it.
MenuAction RowAction(const Context& ctx, const MenuRow& row) {
  if (row.action != nullptr) return row.action;
  return row.command != nullptr ? ctx.commands.*row.command : nullptr;
}

// Runs the row at index, as Enter or its letter asked.
using RowRunner = std::function<void(std::size_t index)>;

// Takes call by value, so filling in the item text leaves the caller's copy as it was for the next
// item.
void RunItem(Context& ctx, const MenuTable& menu, std::size_t index, MenuCall call) {
  call.item = ItemText(menu, index);
  const MenuAction action = RowAction(ctx, menu.rows[index]);
  if (action != nullptr) {
    action(ctx, call);
  } else {
    // A command the program has not supplied returns at once; like every
    // command handing control back, it leaves the standard hint row.
    ShowKeyHints(ctx.con.screen);
  }
}

// Both returns of RunRows go through here, so the areas are blanked whichever key closed the menu.
MenuExit CloseMenu(Screen& screen, const MenuTable& menu, MenuExit exit) {
  for (const Rect& area : menu.clear_on_close) ClearRegion(screen, area);
  return exit;
}

// Needs at least one row, since the highlight wraps by the remainder of the row count: with two
// rows it goes 0, 1, 0. The frame and its marks are drawn once, before the loop, and only the
// items are redrawn after each key, so an item that draws over the frame has to restore it.
MenuExit RunRows(Context& ctx, const MenuTable& menu, const RowRunner& run) {
  Screen& s = ctx.con.screen;
  const auto run_row = [&](std::size_t index) {
    if (menu.before_item != nullptr) menu.before_item(s);
    run(index);
  };
  DrawWindow(s, menu.frame, kBlue, kCyan);
  DrawBorderMarks(s, menu);
  std::size_t highlight = 0;
  for (;;) {
    DrawItems(s, menu);
    HighlightItem(s, menu, highlight);
    const Key key = WaitMenuKey(ctx.con, menu);
    if (key == kKeyEsc || key == kKeyUp) return CloseMenu(s, menu, MenuExit::kClosed);
    if (key == kKeyRight) return CloseMenu(s, menu, MenuExit::kNextTitle);
    if (key == kKeyDown) {
      highlight = (highlight + 1) % menu.rows.size();
    } else if (key == kKeyEnter) {
      run_row(highlight);
    } else {
      // The lettered item shows as chosen while it runs; the highlight itself stays.
      const std::size_t lettered = *LetteredItem(menu, key);
      DrawItems(s, menu);
      HighlightItem(s, menu, lettered);
      run_row(lettered);
    }
  }
}

}  // namespace

MenuExit RunMenu(Context& ctx, const MenuTable& menu, const MenuCall& call) {
  return RunRows(ctx, menu, [&](std::size_t index) { RunItem(ctx, menu, index, call); });
}

MenuExit RunMenu(Context& ctx, const MenuTable& menu,
                 const std::function<void(std::size_t place)>& choose) {
  // The action and command of the rows are not looked at on this path, but before_item still runs
  // ahead of choose.
  return RunRows(ctx, menu, choose);
}

MenuExit PullDownMenu(Context& ctx, const Rect& frame, int menu_number) {
  // A copy, because the shared table is constant and has no frame. A number outside the table
  // makes at() throw std::out_of_range; 0 does too, as 0 - 1 turns into a very large index.
  MenuTable menu = kBarMenus.at(static_cast<std::size_t>(menu_number - 1));
  menu.frame = frame;
  return RunMenu(ctx, menu);
}

MenuExit UtilitiesMenu(Context& ctx, const Rect& frame, const std::string& year_text,
                       const std::string& month_text, const std::string& day_text) {
  MenuTable menu = kUtilitiesMenu;
  menu.frame = frame;
  // The empty first field is the item text, which RunItem fills in. The date texts stay as they
  // were when the menu opened, however long it is left open.
  return RunMenu(ctx, menu, {{}, year_text, month_text, day_text});
}

}  // namespace tally

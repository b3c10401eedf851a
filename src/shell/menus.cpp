/*
 * Runs the pull-down menus and the Create sub-menu from constant tables through one shared loop,
 * RunMenu. A table gives the frame, the rows and what to do before an item and on closing; the
 * entry points at the end pick a table and, for menus opened from the bar, fill in the frame.
 * RunMenu draws, waits for a key and hands a chosen row to RunItem, which finds the row's own
 * action or the command in the context. A menu stays open after an item has run, until Esc, the up
 * arrow or the right arrow.
 */
#include "shell/menus.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "shell/window.hpp"

namespace tally {
namespace {

void OpenCreateMenu(Context& ctx, const MenuCall&) {
  // Even the right arrow only closes the sub-menu: the Worksheets menu stays.
  CreateMenu(ctx);
}

// Letters are given in upper case because WaitMenuKey asks for keys that way. Recall names a
// member of Commands, which is looked up in the context only when the item runs.
constexpr std::array<MenuRow, 2> kWorksheetsRows{{
    {kCreateItem, 'C', OpenCreateMenu},
    {kRecallItem, 'R', nullptr, &Commands::recall},
}};

constexpr std::array<MenuRow, 2> kFilesRows{{
    {kLoadDataFileItem, 'L', nullptr, &Commands::load_data_file},
    {kBackupDataFileItem, 'B', nullptr, &Commands::backup_data_file},
}};

constexpr std::array<MenuRow, 3> kUtilitiesRows{{
    {kCalendarItem, 'C', nullptr, &Commands::calendar},
    {kPrinter1Item, '1', nullptr, &Commands::printer_1},
    {kPrinter2Item, '2', nullptr, &Commands::printer_2},
}};

// The Create sequence for the item's problem type.
constexpr std::array<MenuRow, 4> kCreateRows{{
    {kAdditionItem, 'A', nullptr, &Commands::create_worksheet},
    {kSubtractionItem, 'S', nullptr, &Commands::create_worksheet},
    {kMultiplicationItem, 'M', nullptr, &Commands::create_worksheet},
    {kDivisionItem, 'D', nullptr, &Commands::create_worksheet},
}};

// Indexed by menu number - 1; the frame is the caller's. The inset is 3 to
// the power of the menu number, which puts the marks under the title. The
// Worksheets items see to row 25 themselves.
constexpr std::array<MenuTable, 2> kBarMenus{{
    {.frame = {}, .rows = kWorksheetsRows, .connector_inset = 3},
    {.frame = {}, .rows = kFilesRows, .connector_inset = 9, .before_item = BlankHintRow},
}};

constexpr MenuTable kUtilitiesMenu{
    .frame = {}, .rows = kUtilitiesRows, .connector_inset = 3, .before_item = BlankHintRow};

// Menus opened from the bar are cleared by the bar; the sub-menu clears itself.
constexpr std::array<Rect, 1> kCreateArea{{{.top = 8, .left = 4, .width = 24, .height = 6}}};
// Unlike the bar's menus it has a fixed frame, with its items on rows 9 to 12. The area cleared on
// closing is six columns wider and one row taller than the frame.
constexpr MenuTable kCreateMenu{.frame = {.top = 8, .left = 4, .width = 18, .height = 5},
                                .rows = kCreateRows,
                                .before_item = BlankHintRow,
                                .clear_on_close = kCreateArea};

// Pull-down item texts by menu number (1-3) and item row (1-8), stored 0-based.
constexpr std::array<std::array<std::string_view, 8>, 3> kMenuItems{{
    {"Create", "Recall", "Addition", "Subtraction", "Multiplication", "Division", "View List",
     "Print List"},
    {"Load data file", "Backup data file", "", "", "", "", "", ""},
    {"Calendar", "1Printer", "2Printer", "", "", "", "", ""},
}};

// Places count from 1, so menu 2, row 2 gives "Backup data file". A place outside the table makes
// at() throw; a 0 does too, since it turns into a huge index.
std::string_view ItemText(const MenuTable& menu, std::size_t index) {
  const MenuItemPlace place = menu.rows[index].text;
  return kMenuItems.at(static_cast<std::size_t>(place.menu - 1))
      .at(static_cast<std::size_t>(place.row - 1));
}

int ItemRow(const MenuTable& menu, std::size_t index) {
  return menu.frame.top + 1 + static_cast<int>(index);
}

// An inset counts inwards from both edges: the Files frame at column 17, 21 wide, with inset 9
// gets marks at 26 and 28, under a title that spans 25 to 29. The menu's own title, by contrast,
// is placed by screen column.
void DrawBorderMarks(Screen& s, const MenuTable& menu) {
  const Rect& frame = menu.frame;
  if (menu.connector_inset != 0) {
    SetColour(s, kBlue, kCyan);
    Locate(s, frame.top, frame.left + menu.connector_inset);
    Print(s, Chr(kConnectorMark));
    Locate(s, frame.top, frame.left + frame.width - 1 - menu.connector_inset);
    Print(s, Chr(kConnectorMark));
  }
  if (!menu.title.text.empty()) {
    SetColour(s, kBlue, kCyan);
    Locate(s, frame.top, menu.title.column);
    Print(s, menu.title.text);
  }
}

// Repaints each item in full, which also removes an earlier highlight, as that covers the same
// columns.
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
    // substr throws when it starts past the end, so an empty text has to start at 0.
    Print(s, text.substr(std::min<std::size_t>(1, text.size())));
  }
}

void HighlightItem(Screen& s, const MenuTable& menu, std::size_t index) {
  SetColour(s, kLightGrey, kRed);
  Locate(s, ItemRow(menu, index), menu.frame.left + 2);
  Print(s, ItemText(menu, index));
}

// The first match wins, so a letter may appear only once in a menu.
std::optional<std::size_t> LetteredItem(const MenuTable& menu, Key key) {
  if (!key.IsChar()) return std::nullopt;
  for (std::size_t i = 0; i < menu.rows.size(); ++i) {
    if (menu.rows[i].letter == key.ch) return i;
  }
  return std::nullopt;
}

// RunMenu treats a key it has no branch for as a letter and dereferences the lookup, so a key
// added here needs a branch there as well.
bool IsMenuKey(const MenuTable& menu, Key key) {
  return key == kKeyEnter || key == kKeyEsc || key == kKeyDown || key == kKeyUp ||
         key == kKeyRight || LetteredItem(menu, key).has_value();
}

Key WaitMenuKey(Console& con, const MenuTable& menu) {
  return PollForKey(con, [&](Key key) { return IsMenuKey(menu, key); }, {.upper_case = true});
}

// A row's own action goes before its command. The result is null when the row has neither or the
// context leaves the command empty.
MenuAction RowAction(const Context& ctx, const MenuRow& row) {
  if (row.action != nullptr) return row.action;
  return row.command != nullptr ? ctx.commands.*row.command : nullptr;
}

// The call is taken by value, so the item text set here does not reach the caller's copy.
void RunItem(Context& ctx, const MenuTable& menu, std::size_t index, MenuCall call) {
  if (menu.before_item != nullptr) menu.before_item(ctx.con.screen);
  // The four Create rows share one command, and this text tells it which problem type was chosen.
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

MenuExit CloseMenu(Screen& screen, const MenuTable& menu, MenuExit exit) {
  for (const Rect& area : menu.clear_on_close) ClearRegion(screen, area);
  return exit;
}

}  // namespace

// Frame and marks are drawn once, before the loop. After an item returns only the item texts are
// repainted, so whatever it ran must itself restore the rest of the screen.
MenuExit RunMenu(Context& ctx, const MenuTable& menu, const MenuCall& call) {
  Screen& s = ctx.con.screen;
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
      // Down wraps from the last row to the first, the only way back up since the up arrow closes
      // the menu. The table must have at least one row, or this divides by zero.
      highlight = (highlight + 1) % menu.rows.size();
    } else if (key == kKeyEnter) {
      RunItem(ctx, menu, highlight, call);
    } else {
      // The lettered item shows as chosen while it runs; the highlight itself stays.
      const std::size_t lettered = *LetteredItem(menu, key);
      DrawItems(s, menu);
      HighlightItem(s, menu, lettered);
      RunItem(ctx, menu, lettered, call);
    }
  }
}

// Takes 1 for Worksheets or 2 for Files; any other number makes at() throw. The frame goes into a
// copy, so the constant table is unchanged.
MenuExit PullDownMenu(Context& ctx, const Rect& frame, int menu_number) {
  MenuTable menu = kBarMenus.at(static_cast<std::size_t>(menu_number - 1));
  menu.frame = frame;
  return RunMenu(ctx, menu);
}

MenuExit UtilitiesMenu(Context& ctx, const Rect& frame, const std::string& year_text,
                       const std::string& month_text, const std::string& day_text) {
  MenuTable menu = kUtilitiesMenu;
  menu.frame = frame;
  // The empty first field is the item text, which RunItem fills in. The date stays as it was when
  // the menu opened.
  return RunMenu(ctx, menu, {{}, year_text, month_text, day_text});
}

MenuExit CreateMenu(Context& ctx) { return RunMenu(ctx, kCreateMenu); }

}  // namespace tally

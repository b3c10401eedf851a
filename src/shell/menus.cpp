#include "shell/menus.hpp"

#include <array>
#include <optional>
#include <span>

#include "shell/window.hpp"

namespace tally {
namespace {

void OpenCreateMenu(Context& ctx, const MenuCall&) {
  // Even the right arrow only closes the sub-menu: the Worksheets menu stays.
  CreateMenu(ctx);
}

// An item runs either a screen of the shell itself or one of the commands
// the program supplies.
struct MenuEntry {
  char letter;  // compared with the key in upper case
  MenuAction own;
  MenuAction Commands::*command;
};

struct MenuFrame {
  int top, left, width, height;
};

struct Region {
  int top, left, height, width;  // as ClearRegion takes them
};

struct MenuTable {
  int menu_number;  // the MenuItems column, 1-3
  int first_row;    // the MenuItems row of the first item, 1-8
  std::span<const MenuEntry> entries;
  // Marks on the top border at left + inset and left + width - 1 - inset tie
  // the menu to its title; 0 for none.
  int connector_inset;
  // Commands that do not write row 25 themselves start on an empty hint row.
  bool blank_hints_before_action;
  // Menus opened from the bar are cleared by the bar; the sub-menu clears itself.
  std::optional<Region> clear_on_close;
};

constexpr std::array<MenuEntry, 2> kWorksheetsEntries{{
    {'C', OpenCreateMenu, nullptr},
    {'R', nullptr, &Commands::recall},
}};

constexpr std::array<MenuEntry, 2> kFilesEntries{{
    {'L', nullptr, &Commands::load_data_file},
    {'B', nullptr, &Commands::backup_data_file},
}};

constexpr std::array<MenuEntry, 3> kUtilitiesEntries{{
    {'C', nullptr, &Commands::calendar},
    {'1', nullptr, &Commands::printer_1},
    {'2', nullptr, &Commands::printer_2},
}};

// The Create sequence for the item's problem type.
constexpr std::array<MenuEntry, 4> kCreateEntries{{
    {'A', nullptr, &Commands::create_worksheet},
    {'S', nullptr, &Commands::create_worksheet},
    {'M', nullptr, &Commands::create_worksheet},
    {'D', nullptr, &Commands::create_worksheet},
}};

// Indexed by menu number - 1. The inset is 3 to the power of the menu number,
// which puts the marks under the title.
const std::array<MenuTable, 2> kBarMenus{{
    {1, 1, kWorksheetsEntries, 3, false, std::nullopt},
    {2, 1, kFilesEntries, 9, true, std::nullopt},
}};

const MenuTable kUtilitiesMenu{3, 1, kUtilitiesEntries, 3, true, std::nullopt};

constexpr MenuFrame kCreateFrame{8, 4, 18, 5};
const MenuTable kCreateMenu{1, 3, kCreateEntries, 0, true, Region{8, 4, 6, 24}};

const std::string& ItemText(const Context& ctx, const MenuTable& menu, std::size_t index) {
  const auto& column = ctx.menu_items[static_cast<std::size_t>(menu.menu_number - 1)];
  return column[static_cast<std::size_t>(menu.first_row - 1) + index];
}

int ItemRow(const MenuFrame& frame, std::size_t index) {
  return frame.top + 1 + static_cast<int>(index);
}

void DrawConnectors(Screen& s, const MenuTable& menu, const MenuFrame& frame) {
  if (menu.connector_inset == 0) return;
  SetColour(s, kBlue, kCyan);
  Locate(s, frame.top, frame.left + menu.connector_inset);
  Print(s, Chr(kConnectorMark));
  Locate(s, frame.top, frame.left + frame.width - 1 - menu.connector_inset);
  Print(s, Chr(kConnectorMark));
}

void DrawItems(Context& ctx, const MenuTable& menu, const MenuFrame& frame) {
  Screen& s = ctx.con.screen;
  SetColour(s, kRed, kCyan);
  for (std::size_t i = 0; i < menu.entries.size(); ++i) {
    Locate(s, ItemRow(frame, i), frame.left + 2);
    Print(s, ItemText(ctx, menu, i).substr(0, 1));
  }
  SetColour(s, kBlack, kCyan);
  for (std::size_t i = 0; i < menu.entries.size(); ++i) {
    Locate(s, ItemRow(frame, i), frame.left + 3);
    Print(s, ItemText(ctx, menu, i).substr(1));
  }
}

void HighlightItem(Context& ctx, const MenuTable& menu, const MenuFrame& frame, std::size_t index) {
  Screen& s = ctx.con.screen;
  SetColour(s, kLightGrey, kRed);
  Locate(s, ItemRow(frame, index), frame.left + 2);
  Print(s, ItemText(ctx, menu, index));
}

std::optional<std::size_t> LetteredItem(const MenuTable& menu, const std::string& key) {
  if (key.size() != 1) return std::nullopt;
  for (std::size_t i = 0; i < menu.entries.size(); ++i) {
    if (menu.entries[i].letter == key[0]) return i;
  }
  return std::nullopt;
}

bool IsMenuKey(const MenuTable& menu, const std::string& key) {
  return key == kKeyEnter || key == kKeyEsc || key == kKeyDown || key == kKeyUp ||
         key == kKeyRight || LetteredItem(menu, key).has_value();
}

std::string WaitMenuKey(Context& ctx, const MenuTable& menu) {
  for (;;) {
    std::string key = UpperKey(PollKey(ctx.con));
    if (IsMenuKey(menu, key)) return key;
  }
}

void RunItem(Context& ctx, const MenuTable& menu, std::size_t index, MenuCall call) {
  if (menu.blank_hints_before_action) BlankHintRow(ctx.con.screen);
  call.item = ItemText(ctx, menu, index);
  const MenuEntry& entry = menu.entries[index];
  const MenuAction action = entry.own != nullptr ? entry.own : ctx.commands.*entry.command;
  if (action != nullptr) {
    action(ctx, call);
  } else {
    // A command the program has not supplied returns at once; like every
    // command handing control back, it leaves the standard hint row.
    ShowKeyHints(ctx.con.screen);
  }
}

MenuExit CloseMenu(Context& ctx, const MenuTable& menu, MenuExit exit) {
  if (menu.clear_on_close) {
    const Region& r = *menu.clear_on_close;
    SetColour(ctx.con.screen, kBlack, kLightGrey);
    ClearRegion(ctx.con.screen, r.top, r.left, r.height, r.width);
  }
  return exit;
}

MenuExit RunMenu(Context& ctx, const MenuTable& menu, const MenuFrame& frame,
                 const MenuCall& call) {
  Screen& s = ctx.con.screen;
  DrawWindow(s, frame.top, frame.left, frame.width, frame.height, kBlue, kCyan);
  DrawConnectors(s, menu, frame);
  std::size_t highlight = 0;
  for (;;) {
    DrawItems(ctx, menu, frame);
    HighlightItem(ctx, menu, frame, highlight);
    const std::string key = WaitMenuKey(ctx, menu);
    if (key == kKeyEsc || key == kKeyUp) return CloseMenu(ctx, menu, MenuExit::kClosed);
    if (key == kKeyRight) return CloseMenu(ctx, menu, MenuExit::kNextTitle);
    if (key == kKeyDown) {
      highlight = (highlight + 1) % menu.entries.size();
    } else if (key == kKeyEnter) {
      RunItem(ctx, menu, highlight, call);
    } else {
      // The lettered item shows as chosen while it runs; the highlight itself stays.
      const std::size_t lettered = *LetteredItem(menu, key);
      DrawItems(ctx, menu, frame);
      HighlightItem(ctx, menu, frame, lettered);
      RunItem(ctx, menu, lettered, call);
    }
  }
}

}  // namespace

MenuExit PullDownMenu(Context& ctx, int top, int left, int width, int height, int menu_number) {
  return RunMenu(ctx, kBarMenus.at(static_cast<std::size_t>(menu_number - 1)),
                 {top, left, width, height}, {});
}

MenuExit UtilitiesMenu(Context& ctx, int top, int left, int width, int height,
                       const std::string& year_text, const std::string& month_text,
                       const std::string& day_text) {
  return RunMenu(ctx, kUtilitiesMenu, {top, left, width, height},
                 {{}, year_text, month_text, day_text});
}

MenuExit CreateMenu(Context& ctx) { return RunMenu(ctx, kCreateMenu, kCreateFrame, {}); }

}  // namespace tally

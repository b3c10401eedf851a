#include "formats/formats_menu.hpp"

#include <array>
#include <cstddef>
#include <string>

#include "formats/dialog_rows.hpp"
#include "formats/format_list.hpp"
#include "formats/print_format_list.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

constexpr int kTop = 4;
constexpr int kLeft = 21;
constexpr int kItemColumn = kLeft + 2;

struct FormatsItem {
  char letter;
  void (*run)(Context&);
};

// Texts from rows 7 and 8 of the Worksheets column of the menu table.
constexpr std::array<FormatsItem, 2> kItems{{
    {'V', FormatList},
    {'P', PrintFormatList},
}};

const std::string& ItemText(const Context& ctx, std::size_t index) {
  return ctx.menu_items[0][6 + index];
}

void DrawItems(Context& ctx, std::size_t highlight) {
  Screen& s = ctx.con.screen;
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const std::string& text = ItemText(ctx, i);
    const int row = kTop + 1 + static_cast<int>(i);
    SetColour(s, kRed, kCyan);
    Locate(s, row, kItemColumn);
    Print(s, text.substr(0, 1));
    SetColour(s, kBlack, kCyan);
    Print(s, text.substr(text.empty() ? 0 : 1));
  }
  SetColour(s, kLightGrey, kRed);
  Locate(s, kTop + 1 + static_cast<int>(highlight), kItemColumn);
  Print(s, ItemText(ctx, highlight));
}

void RunItem(Context& ctx, std::size_t index) {
  BlankRecallHints(ctx.con.screen);
  kItems[index].run(ctx);
}

int LetteredItem(const std::string& key) {
  if (key.size() != 1) return -1;
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    if (kItems[i].letter == key[0]) return static_cast<int>(i);
  }
  return -1;
}

std::string WaitKey(Context& ctx) {
  for (;;) {
    std::string key = UpperKey(PollKey(ctx.con));
    if (key == kKeyEnter || key == kKeyEsc || key == kKeyDown || key == kKeyUp ||
        key == kKeyRight || LetteredItem(key) >= 0) {
      return key;
    }
  }
}

MenuExit Close(Context& ctx, MenuExit exit) {
  ClearRegion(ctx.con.screen, 4, 21, 4, 16);
  ClearRegion(ctx.con.screen, 10, 15, 4, 22);
  return exit;
}

}  // namespace

MenuExit FormatsMenu(Context& ctx) {
  Screen& s = ctx.con.screen;
  DrawWindow(s, kTop, kLeft, 14, 3, kBlue, kCyan);
  SetColour(s, kBlue, kCyan);
  Locate(s, kTop, 24);
  Print(s, "Formats");
  std::size_t highlight = 0;
  for (;;) {
    DrawItems(ctx, highlight);
    const std::string key = WaitKey(ctx);
    if (key == kKeyEsc || key == kKeyUp) return Close(ctx, MenuExit::kClosed);
    if (key == kKeyRight) return Close(ctx, MenuExit::kNextTitle);
    if (key == kKeyDown) {
      highlight = (highlight + 1) % kItems.size();
    } else if (key == kKeyEnter) {
      RunItem(ctx, highlight);
    } else {
      // The lettered item shows as chosen while it runs; the highlight stays.
      const auto lettered = static_cast<std::size_t>(LetteredItem(key));
      DrawItems(ctx, lettered);
      RunItem(ctx, lettered);
    }
  }
}

}  // namespace tally

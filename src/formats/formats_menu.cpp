#include "formats/formats_menu.hpp"

#include <array>

#include "formats/dialog_rows.hpp"
#include "formats/format_list.hpp"
#include "formats/print_format_list.hpp"
#include "shell/menus.hpp"

namespace tally {
namespace {

void ViewList(Context& ctx, const MenuCall&) { FormatList(ctx); }
void PrintList(Context& ctx, const MenuCall&) { PrintFormatList(ctx); }

constexpr std::array<MenuRow, 2> kRows{{
    {kViewListItem, 'V', ViewList},
    {kPrintListItem, 'P', PrintList},
}};

// Its own window, and the one Print List puts up below it.
constexpr std::array<MenuArea, 2> kClearedOnClose{{
    {4, 21, 4, 16},
    {10, 15, 4, 22},
}};

constexpr MenuTable kFormatsMenu{.frame = {4, 21, 14, 3},
                                 .rows = kRows,
                                 .title = {"Formats", 24},
                                 .before_item = BlankRecallHints,
                                 .clear_on_close = kClearedOnClose};

}  // namespace

MenuExit FormatsMenu(Context& ctx) { return RunMenu(ctx, kFormatsMenu); }

}  // namespace tally

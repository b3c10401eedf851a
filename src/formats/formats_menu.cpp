/*
 * Describes a two-row menu as constant tables and hands them to RunMenu, which does the running.
 * ViewList and PrintList only adapt the two list functions to the signature a MenuRow takes,
 * dropping the MenuCall they have no use for.
 */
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
    {"View List", ViewList},
    {"Print List", PrintList},
}};
// Checked at compile time: a row added to kRows that fails RowsLettered stops the build.
static_assert(RowsLettered(kRows));

// Its own window, and the one Print List puts up below it.
constexpr std::array<Rect, 2> kClearedOnClose{{
    {.top = 4, .left = 21, .width = 16, .rows_below = 4},
    kNoFormatsArea,
}};

constexpr MenuTable kFormatsMenu{.frame = {.top = 4, .left = 21, .width = 14, .rows_below = 3},
                                 .rows = kRows,
                                 .title = {"Formats", 24},
                                 .before_item = BlankRecallHints,
                                 .clear_on_close = kClearedOnClose};

}  // namespace

MenuExit FormatsMenu(Context& ctx) { return RunMenu(ctx, kFormatsMenu); }

}  // namespace tally

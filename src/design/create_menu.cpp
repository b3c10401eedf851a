/*
 * Builds one menu row per problem type and runs them as a menu; the place chosen indexes the same
 * table the rows came from, so both must keep one order.
 */
#include "design/create_menu.hpp"

#include <array>
#include <vector>

#include "shell/menus.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// The menu below the Worksheets menu; closing it blanks its shadow too.
constexpr std::array<Rect, 1> kCreateArea{{{.top = 8, .left = 4, .width = 24, .rows_below = 6}}};
constexpr Rect kCreateFrame{.top = 8, .left = 4, .width = 18, .rows_below = 5};

}  // namespace

MenuExit CreateMenu(Context& ctx, void (*create)(Context&, ProblemType)) {
  const std::span<const ProblemTypeRow> types = ProblemTypeRows();
  std::vector<MenuRow> rows;
  rows.reserve(types.size());
  for (const ProblemTypeRow& type : types) rows.push_back({.text = type.word});
  const MenuTable menu{.frame = kCreateFrame,
                       .rows = rows,
                       .before_item = BlankHintRow,
                       .clear_on_close = kCreateArea};
  return RunMenu(ctx, menu, [&](std::size_t place) {
    if (create != nullptr) {
      create(ctx, types[place].type);
    } else {
      // The hint row was blanked before the item ran, so with no command to run the key hints are
      // put back here; CreateWorksheet ends by showing them itself.
      ShowKeyHints(ctx.con.screen);
    }
  });
}

}  // namespace tally

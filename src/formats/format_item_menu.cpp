/*
 * Draws a window of four entries, moves a highlight through them with the down arrow and runs the
 * highlighted one on the format it was given. One index, selected, drives the drawing, the
 * movement and the choice of entry. RunEntry decides whether the loop goes round again; once it
 * ends the window is cleared, and the list that called reads the file anew.
 */
#include "formats/format_item_menu.hpp"

#include <array>
#include <string>

#include "formats/delete_format.hpp"
#include "formats/dialog_rows.hpp"
#include "formats/format_list.hpp"
#include "formats/rename_format.hpp"
#include "formats/sort_formats.hpp"
#include "formats/view_format.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// Same order as kEntries, since FormatItemMenu casts the selected index straight to this type:
// index 3 is Sort in both.
enum class Entry { kView, kRename, kDelete, kSort };

struct EntryPlace {
  const char* text;
  int row;
  int col;
};

// In the order the down arrow visits them; the divider between Delete and
// Sort cannot be selected.
constexpr std::array<EntryPlace, 4> kEntries{{
    {"View", 6, 69},
    {"Rename", 7, 69},
    {"Delete", 8, 69},
    {"Sort", 11, 70},
}};

void DrawEntries(Screen& s, std::size_t selected) {
  SetColour(s, kBlack, kCyan);
  for (std::size_t i = 0; i < 3; ++i) {
    Locate(s, kEntries[i].row, kEntries[i].col);
    Print(s, kEntries[i].text);
  }
  SetColour(s, kBlue, kCyan);
  // Two joins, four line cells and the four letters of List fill 10 cells, columns 67 to 76, the
  // full width of the window.
  Locate(s, 10, 67);
  Print(s, Chr(kFrameJoinLeft) + Chr(kFrameHorizontal) + Chr(kFrameHorizontal) + "List" +
               Chr(kFrameHorizontal) + Chr(kFrameHorizontal) + Chr(kFrameJoinRight));
  SetColour(s, kBlack, kCyan);
  Locate(s, kEntries[3].row, kEntries[3].col);
  Print(s, kEntries[3].text);
  // Drawn last, over the plain copy of the same entry; redrawing the others first is what removes
  // the previous highlight.
  SetColour(s, kLightGrey, kRed);
  Locate(s, kEntries[selected].row, kEntries[selected].col);
  Print(s, kEntries[selected].text);
}

// Runs an entry; true when the menu stays open afterwards.
bool RunEntry(Context& ctx, Entry entry, const FormatChoice& choice) {
  switch (entry) {
    case Entry::kView:
      ViewFormat(ctx, choice);
      return true;
    case Entry::kRename:
      RenameFormat(ctx, choice);
      return false;
    case Entry::kDelete:
      DeleteFormat(ctx, choice);
      return false;
    case Entry::kSort:
      // Sort keeps the menu open only when no sort key was picked; answering N to its question
      // still closes the menu, because SortFormats then returns kDone.
      return SortFormats(ctx) == SortEnd::kChoiceLeft;
  }
  return false;
}

}  // namespace

void FormatItemMenu(Context& ctx, const FormatChoice& choice) {
  Screen& s = ctx.con.screen;
  constexpr Rect kWindow{.top = 5, .left = 67, .width = 10, .rows_below = 7};
  DrawWindow(s, kWindow, kBlue, kCyan);
  SetColour(s, kBlue, kCyan);
  Locate(s, 5, 69);
  Print(s, "Format");
  std::size_t selected = 0;
  for (;;) {
    ShowListHints(s);
    DrawEntries(s, selected);
    const Key key = PollForKey(ctx.con, {kKeyEnter, kKeyEsc, kKeyDown});
    if (key == kKeyEsc) break;
    if (key == kKeyDown) {
      // Wraps from Sort to View: (3 + 1) % 4 is 0.
      selected = (selected + 1) % kEntries.size();
      continue;
    }
    BlankRecallHints(s);
    SetColour(s, kBlack, kLightGrey);
    if (!RunEntry(ctx, static_cast<Entry>(selected), choice)) break;
  }
  ClearRegion(s, WithShadow(kWindow));
}

}  // namespace tally

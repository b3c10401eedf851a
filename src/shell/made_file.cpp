#include "shell/made_file.hpp"

#include <array>

#include "console/text/cp437.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

struct SavedRow {
  std::array<Cell, kCols> cells;
  int fg, bg, row, col;
};

SavedRow SaveHintRow(const Screen& screen) {
  SavedRow saved{{}, screen.fg, screen.bg, screen.row, screen.col};
  for (int col = 1; col <= kCols; ++col) saved.cells[col - 1] = CellAt(screen, kRows, col);
  return saved;
}

void RestoreHintRow(Screen& screen, const SavedRow& saved) {
  Locate(screen, kRows, 1);
  for (const Cell& cell : saved.cells) {
    SetColour(screen, cell.fg, cell.bg);
    Print(screen, Chr(cell.ch));
  }
  SetColour(screen, saved.fg, saved.bg);
  // Past the row's last cell is where writing it leaves the cursor.
  if (saved.col <= kCols) Locate(screen, saved.row, saved.col);
}

// The path in the screen's code page, its end when it is too long for the row.
std::string ShownPath(const std::string& path) {
  std::string shown = Utf8ToCp437(path);
  if (shown.size() > kCols) shown = "..." + shown.substr(shown.size() - (kCols - 3));
  return shown;
}

}  // namespace

void ShowMadeFile(Console& con) {
  const std::string& made = MadeFile(con.printer);
  if (made.empty()) return;
  Screen& screen = con.screen;
  const SavedRow saved = SaveHintRow(screen);
  const std::string shown = ShownPath(made);
  const int lead = (kCols - static_cast<int>(shown.size())) / 2;
  ShowHintText(screen, kCyan, kBlue, {lead, shown, kCols - lead - static_cast<int>(shown.size())});
  PollForKey(con, AnyKey);
  RestoreHintRow(screen, saved);
}

}  // namespace tally

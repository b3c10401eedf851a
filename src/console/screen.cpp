/*
 * Keeps text as a grid of coloured cells and moves a 1-based cursor over it. Text passes through
 * PutChar, which stores each character with the current colours, while ClearScreen fills the grid
 * directly. Both raise version, which a backend compares with the one it last drew to decide
 * whether to redraw, so new code that changes cells must raise it too.
 */
#include "console/screen.hpp"

#include <algorithm>

namespace tally {
namespace {

// Row 2, column 1 gives index 80. Neither number is checked, so callers must stay within 1..25 and
// 1..80.
Cell& MutableCell(Screen& screen, int row, int col) {
  return screen.cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

void PutChar(Screen& screen, char ch) {
  // Column 81 means the screen is full; without this test the index would be 2000, one past the
  // last cell.
  if (screen.col > kCols) return;
  Cell next{static_cast<std::uint8_t>(ch), screen.fg, screen.bg};
  Cell& cell = MutableCell(screen, screen.row, screen.col);
  if (!(cell == next)) {
    cell = next;
    ++screen.version;
  }
  if (screen.col < kCols) {
    ++screen.col;
  } else if (screen.row < kRows) {
    ++screen.row;
    screen.col = 1;
  } else {
    screen.col = kCols + 1;
  }
}

void NewLine(Screen& screen) {
  // On row 25 the cursor returns to column 1 of the same row, so later text overwrites that row
  // and is no longer dropped.
  if (screen.row < kRows) ++screen.row;
  screen.col = 1;
}

void MoveCursor(Screen& screen, int row, int col) {
  row = std::clamp(row, 1, kRows);
  col = std::clamp(col, 1, kCols);
  if (row != screen.row || col != screen.col) ++screen.version;
  screen.row = row;
  screen.col = col;
}

}  // namespace

const Cell& CellAt(const Screen& screen, int row, int col) {
  return screen.cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

void SelectTextMode(Screen& screen) {
  if (screen.text_mode) return;
  screen.text_mode = true;
  screen.fg = kLightGrey;
  screen.bg = kBlack;
  ClearScreen(screen);
}

void SetColour(Screen& screen, int fg, int bg) {
  screen.fg = static_cast<std::uint8_t>(fg & 15);
  screen.bg = static_cast<std::uint8_t>(bg & 7);
}

void ClearScreen(Screen& screen) {
  screen.cells.fill(Cell{' ', screen.fg, screen.bg});
  screen.row = 1;
  screen.col = 1;
  ++screen.version;
}

void Locate(Screen& screen, int row, int col) { MoveCursor(screen, row, col); }

void Locate(Screen& screen, int row, int col, bool visible) {
  MoveCursor(screen, row, col);
  if (screen.cursor_visible != visible) ++screen.version;
  screen.cursor_visible = visible;
}

void Locate(Screen& screen, int row, int col, bool visible, int start, int end) {
  Locate(screen, row, col, visible);
  screen.cursor_start = std::clamp(start, 0, 7);
  screen.cursor_end = std::clamp(end, 0, 7);
  ++screen.version;
}

void Print(Screen& screen, std::string_view text) {
  for (char ch : text) PutChar(screen, ch);
}

void PrintLine(Screen& screen, std::string_view text) {
  Print(screen, text);
  NewLine(screen);
}

void BlankRun(Screen& screen, int n) {
  for (int i = 0; i < n; ++i) PutChar(screen, ' ');
}

void Tab(Screen& screen, int column) {
  column = std::clamp(column, 1, kCols);
  // From column 15, a tab to 10 goes to the next row and writes nine blanks.
  if (screen.col > column) NewLine(screen);
  while (screen.col < column) PutChar(screen, ' ');
}

int CursorColumn(const Screen& screen) { return std::min(screen.col, kCols); }

int CursorRow(const Screen& screen) { return screen.row; }

std::string TextAt(const Screen& screen, int row, int col, int length) {
  std::string text;
  // Cut at the right edge: five cells from column 78 give three characters.
  for (int c = col; c < col + length && c <= kCols; ++c) {
    text += static_cast<char>(CellAt(screen, row, c).ch);
  }
  return text;
}

std::string RowText(const Screen& screen, int row) { return TextAt(screen, row, 1, kCols); }

}  // namespace tally

// Framed windows with a drop shadow, and the key-hint row 25.
#pragma once

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "console/screen.hpp"

namespace tally {

// The code-page-437 glyphs the screens draw. The frame lines:
inline constexpr int kFrameTopLeft = 218;
inline constexpr int kFrameTopRight = 191;
inline constexpr int kFrameBottomLeft = 192;
inline constexpr int kFrameBottomRight = 217;
inline constexpr int kFrameHorizontal = 196;
inline constexpr int kFrameVertical = 179;
// A horizontal line leaving the left and the right frame line, as a divider joins them.
inline constexpr int kFrameJoinLeft = 195;
inline constexpr int kFrameJoinRight = 180;
// The mark on a menu's top border that ties it to its title on the bar.
inline constexpr int kConnectorMark = 193;
// A shadow cell, and the solid bars of the screens.
inline constexpr int kFullBlock = 219;
inline constexpr int kArrowUp = 24;
inline constexpr int kArrowDown = 25;
inline constexpr int kArrowRight = 26;
inline constexpr int kArrowLeft = 27;
// The pointer beside the design sample's rows.
inline constexpr int kPointerLeft = 17;
// The dotted line of the page-layout picture.
inline constexpr int kMiddleDot = 249;

// A rectangle of the screen, 1-based: rows top..top+rows_below (a window of
// rows_below 0 is one row) and columns left..left+width-1. A window's frame
// and a cleared region both cover exactly these cells.
struct Rect {
  int top = 0;
  int left = 0;
  int width = 0;
  int rows_below = 0;  // the rows under the top one: one fewer than it covers

  constexpr int BottomRow() const { return top + rows_below; }
};

// The rectangle of rows first_row..last_row and columns first_col..last_col.
constexpr Rect RowsAndColumns(int first_row, int last_row, int first_col, int last_col) {
  return {.top = first_row,
          .left = first_col,
          .width = last_col - first_col + 1,
          .rows_below = last_row - first_row};
}

// A frame on the rectangle, with its shadow on the two columns to the right
// and the row below. Leaves fg on bg current.
void DrawWindow(Screen& screen, const Rect& frame, int fg, int bg);
// Blanks the rectangle in black on light grey, which stays the current colour.
void ClearRegion(Screen& screen, const Rect& region);
// What a window drawn on frame covers, its shadow included: the region that
// removes it.
constexpr Rect WithShadow(const Rect& frame) {
  Rect area = frame;
  area.width += 2;
  area.rows_below += 1;
  return area;
}
// The standard menu hints, cyan on blue.
void ShowKeyHints(Screen& screen);
// Row 25 as 80 blanks on blue.
void BlankHintRow(Screen& screen);

// One piece of a hint row: a run of blanks or a text.
using HintPiece = std::variant<int, std::string>;
// Writes row 25 from column 1 in the given colours; the pieces add up to 80 columns.
void ShowHintText(Screen& screen, int fg, int bg, const std::vector<HintPiece>& pieces);

// Row 25 as it stands, with the current colour and cursor, so that a notice
// written over it can be taken away again.
struct SavedHintRow {
  std::array<Cell, kCols> cells;
  int fg, bg, row, col;
};
SavedHintRow SaveHintRow(const Screen& screen);
// Writes the saved cells back, then the saved colour and cursor.
void RestoreHintRow(Screen& screen, const SavedHintRow& saved);

}  // namespace tally

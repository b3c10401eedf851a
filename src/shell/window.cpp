/*
 * Draws the shell's framed windows and rewrites the hint row through the screen's one cursor and
 * one current colour. The public drawing routines set the colour and position they need before
 * printing, so they do not depend on what was current, and they leave their own colour behind.
 * RestoreHintRow is the exception: a caller takes a snapshot with SaveHintRow, writes its notice,
 * and passes the snapshot back to recover cells, colour and cursor.
 */
#include "shell/window.hpp"

namespace tally {
namespace {

void PutAt(Screen& screen, int row, int col, const std::string& text) {
  Locate(screen, row, col);
  Print(screen, text);
}

// A count of zero or less gives an empty string; a negative one cast straight to size_t would ask
// for an enormous length.
std::string Repeat(int code, int n) {
  return n > 0 ? std::string(static_cast<std::size_t>(n), static_cast<char>(code)) : std::string();
}

}  // namespace

// Later passes overwrite cells of earlier ones, so the order counts: fill, sides, shadow,
// horizontal lines, corners. For rows 16-22 and columns 3-27 the width is 25 and rows_below 6,
// which puts the right shadow on columns 28-29 of rows 17-23 and the bottom shadow on columns 5-29
// of row 23.
void DrawWindow(Screen& screen, const Rect& frame, int fg, int bg) {
  const int top = frame.top;
  const int left = frame.left;
  const int width = frame.width;
  const int below = frame.rows_below;
  SetColour(screen, kLightGrey, bg);
  for (int row = top; row <= top + below; ++row) PutAt(screen, row, left, Repeat(' ', width));

  SetColour(screen, fg, bg);
  for (int row = top + 1; row <= top + below - 1; ++row) {
    PutAt(screen, row, left, Chr(kFrameVertical));
    PutAt(screen, row, left + width - 1, Chr(kFrameVertical));
  }

  SetColour(screen, kBlack, kLightGrey);
  for (int row = top + 1; row <= top + below + 1; ++row) {
    PutAt(screen, row, left + width, Repeat(kFullBlock, 2));
  }

  SetColour(screen, fg, bg);
  // Starting at left + 1, width - 1 cells reach into the right corner's cell, so the corners have
  // to be written after both lines.
  PutAt(screen, top, left + 1, Repeat(kFrameHorizontal, width - 1));
  PutAt(screen, top + below, left + 1, Repeat(kFrameHorizontal, width - 1));

  SetColour(screen, kBlack, kLightGrey);
  PutAt(screen, top + below + 1, left + 2, Repeat(kFullBlock, width));

  SetColour(screen, fg, bg);
  PutAt(screen, top + below, left, Chr(kFrameBottomLeft));
  PutAt(screen, top, left, Chr(kFrameTopLeft));
  PutAt(screen, top, left + width - 1, Chr(kFrameTopRight));
  PutAt(screen, top + below, left + width - 1, Chr(kFrameBottomRight));
}

void ClearRegion(Screen& screen, const Rect& region) {
  SetColour(screen, kBlack, kLightGrey);
  for (int row = region.top; row <= region.BottomRow(); ++row) {
    PutAt(screen, row, region.left, Repeat(' ', region.width));
  }
}

void ShowKeyHints(Screen& screen) {
  ShowHintText(screen, kCyan, kBlue,
               {std::string("   Arrow keys <"), Chr(kArrowRight), 1, Chr(kArrowUp), 1,
                Chr(kArrowDown), std::string("> to move   "), 5, std::string(" <Enter> to select"),
                5, std::string("    <Esc> to exit   ")});
}

// The braces make a list of one piece, a run of 80 blanks, not a vector of 80 pieces.
void BlankHintRow(Screen& screen) { ShowHintText(screen, kLightGrey, kBlue, {80}); }

void ShowHintText(Screen& screen, int fg, int bg, const std::vector<HintPiece>& pieces) {
  SetColour(screen, fg, bg);
  Locate(screen, kRows, 1);
  for (const HintPiece& piece : pieces) {
    if (const int* blanks = std::get_if<int>(&piece)) {
      BlankRun(screen, *blanks);
    } else {
      Print(screen, std::get<std::string>(piece));
    }
  }
}

SavedHintRow SaveHintRow(const Screen& screen) {
  SavedHintRow saved{{}, screen.fg, screen.bg, screen.row, screen.col};
  // Screen columns count from 1, the array from 0.
  for (int col = 1; col <= kCols; ++col) saved.cells[col - 1] = CellAt(screen, kRows, col);
  return saved;
}

void RestoreHintRow(Screen& screen, const SavedHintRow& saved) {
  Locate(screen, kRows, 1);
  for (const Cell& cell : saved.cells) {
    SetColour(screen, cell.fg, cell.bg);
    Print(screen, Chr(cell.ch));
  }
  SetColour(screen, saved.fg, saved.bg);
  // Past the row's last cell is where writing it leaves the cursor.
  if (saved.col <= kCols) Locate(screen, saved.row, saved.col);
}

}  // namespace tally

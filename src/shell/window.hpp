// Framed windows with a drop shadow, and the key-hint row 25.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "console/screen.hpp"

namespace tally {

// The mark on a menu's top border that ties it to its title on the bar.
inline constexpr int kConnectorMark = 193;

// A frame on rows top..top+height and columns left..left+width-1, with its
// shadow two columns to the right and one row below. Leaves fg on bg current.
void DrawWindow(Screen& screen, int top, int left, int width, int height, int fg, int bg);
// Blanks rows top..top+height (height + 1 rows) and columns left..left+width-1
// in black on light grey, which stays the current colour.
void ClearRegion(Screen& screen, int top, int left, int height, int width);
// The standard menu hints, cyan on blue.
void ShowKeyHints(Screen& screen);
// Row 25 as 80 blanks on blue.
void BlankHintRow(Screen& screen);

// One piece of a hint row: a run of blanks or a text.
using HintPiece = std::variant<int, std::string>;
// Writes row 25 from column 1 in the given colours; the pieces add up to 80 columns.
void ShowHintText(Screen& screen, int fg, int bg, const std::vector<HintPiece>& pieces);

}  // namespace tally

// How many problems stand across and down the page, with a miniature page.
#pragma once

#include <span>
#include <string_view>

#include "design/worksheet_format.hpp"

namespace tally {

struct Console;
struct Screen;

// Asks nh (3 to AcrossLimit) and nv (3 to 10), then shows the grid of
// problems and their total; Esc at the closing prompt asks both again.
void SelectPageLayout(Console& con, ProblemType problem_type, WorksheetFormat& format);

// The grid of the miniature page in blue on cyan: on each of the rows, from
// column 50, lead blanks and then nh signs with gap blanks between them.
void DrawLayoutPreview(Screen& screen, int nh, std::string_view sign, int lead, int gap,
                       std::span<const int> rows);

}  // namespace tally

// The question rows 22, 23 and 25 that saving, renaming and deleting share.
#pragma once

#include <functional>
#include <string_view>

namespace tally {

struct Console;
struct Screen;

// count blanks from the column in the colours, which stay current.
void BlankCells(Screen& screen, int row, int col, int count, int fg, int bg);
// Row 25 blank in cyan on blue before a recall screen runs: 78 blanks and one
// at column 80, column 79 left as it was.
void BlankRecallHints(Screen& screen);
// Rows 22 and 23 from column 1, count blanks each, black on light grey, cursor hidden.
void ClearQuestionRows(Screen& screen, int count);

// Asks at (row, col), in black on light grey, the prompt followed by "? ",
// and reads a line at the cursor until it is Y or N in either case; clear
// runs before each asking so that a refused answer does not linger. True for Y.
bool AskYesNoLine(Console& con, int row, int col, std::string_view prompt,
                  const std::function<void()>& clear);

}  // namespace tally

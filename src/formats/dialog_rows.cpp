/*
 * Blanks the rows used by questions and asks for a typed Y or N. The blanking goes through
 * BlankCells, whose colours stay current for whatever is printed next.
 */
#include "formats/dialog_rows.hpp"

#include <string>

#include "console/console.hpp"

namespace tally {

void BlankCells(Screen& screen, int row, int col, int count, int fg, int bg) {
  SetColour(screen, fg, bg);
  Locate(screen, row, col);
  BlankRun(screen, count);
}

void BlankRecallHints(Screen& screen) {
  BlankCells(screen, kRows, 1, 78, kCyan, kBlue);
  BlankCells(screen, kRows, 80, 1, kCyan, kBlue);
}

void ClearQuestionRows(Screen& screen, int count) {
  BlankCells(screen, 22, 1, count, kBlack, kLightGrey);
  BlankCells(screen, 23, 1, count, kBlack, kLightGrey);
  Locate(screen, 23, 1, false);
}

bool AskYesNoLine(Console& con, int row, int col, std::string_view prompt,
                  const std::function<void()>& clear) {
  Screen& s = con.screen;
  for (;;) {
    clear();
    SetColour(s, kBlack, kLightGrey);
    Locate(s, row, col);
    Print(s, prompt);
    Print(s, "? ");
    std::string answer = LineInput(con);
    // Only a to z are raised, and the whole line must then be the one letter: "y" is taken as Y,
    // while "yes" becomes "YES" and is asked again, as is an empty line.
    for (char& ch : answer) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    if (answer == "Y" || answer == "N") {
      Locate(s, row, col, false);
      return answer == "Y";
    }
  }
}

}  // namespace tally

/*
 * Gives the design steps common ways to read a one-key answer and to write questions and prompts.
 */
#include "design/design_screen.hpp"

#include "shell/window.hpp"

namespace tally {

int KeyValue(Key key) { return key.IsDigit() ? key.ch - '0' : 0; }

// Keep low at 1 or more: KeyValue gives 0 for a letter as well as for the digit 0, so a range from
// 0 would let any such key through.
Key WaitAnswerKey(Console& con, int low, int high, char also) {
  const auto is_answer = [&](Key key) {
    if (also != '\0' && key.ch == also) return true;
    const int value = KeyValue(key);
    return value >= low && value <= high;
  };
  return WaitForKey(con, is_answer, {.drop_extended = true});
}

void PrintAt(Screen& screen, int row, int col, std::string_view text) {
  Locate(screen, row, col);
  Print(screen, text);
}

void AskAt(Screen& screen, int row, int col, std::string_view text) {
  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, row, col);
  PrintLine(screen, text);
}

void ShowContinuePrompt(Screen& screen, int back_col, std::string_view back_text) {
  SetColour(screen, kBlack, kLightGrey);
  Locate(screen, 22, 31, false);
  Print(screen, "<Enter> to continue");
  Locate(screen, 23, back_col, false);
  Print(screen, back_text);
}

void ShowStatusRow(Screen& screen, int fg, int bg, const std::string& text) {
  // Blanked first, so a shorter text leaves no rest of a longer one.
  ShowHintText(screen, fg, bg, {kCols});
  ShowHintText(screen, fg, bg, {text});
}

}  // namespace tally

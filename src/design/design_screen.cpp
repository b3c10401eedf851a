#include "design/design_screen.hpp"

#include <algorithm>

#include "shell/window.hpp"

namespace tally {

int KeyValue(std::string_view key) {
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  return 0;
}

std::string WaitAnswerKey(Console& con, int low, int high, char also) {
  for (;;) {
    std::string key(1, WaitChar(con));
    if (key[0] == '\0') {
      WaitChar(con);  // the scan code: the extended key goes as one
      continue;
    }
    if (also != '\0' && key[0] == also) return key;
    const int value = KeyValue(key);
    if (value >= low && value <= high) return key;
  }
}

std::string PollForKey(Console& con, std::initializer_list<std::string_view> wanted) {
  for (;;) {
    const std::string key = PollKey(con);
    if (std::find(wanted.begin(), wanted.end(), key) != wanted.end()) return key;
  }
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
  ShowHintText(screen, fg, bg, {kCols});
  ShowHintText(screen, fg, bg, {text});
}

}  // namespace tally

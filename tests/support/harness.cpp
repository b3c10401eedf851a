/*
 * Feeds scripted keys to the program and reads the screen back; Script has to come before Run,
 * since Run ends as soon as the program waits for a key that is not there.
 */
#include "support/harness.hpp"

namespace tally::testing {

bool Harness::Run(const std::function<void(Context&)>& fn) {
  try {
    fn(ctx);
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

void Script(Harness& h, const Keys& keys) {
  for (const std::string& key : keys) {
    if (key.size() == 1) {
      h.keys.Type(key);
    } else {
      h.keys.Press(key);
    }
  }
}

std::string HighlightedTitle(const Harness& h) {
  std::string title;
  for (int col = 1; col <= kCols; ++col) {
    const Cell& cell = h.At(2, col);
    if (cell.fg == kLightGrey && cell.bg == kRed) title += static_cast<char>(cell.ch);
  }
  return title;
}

bool RunHasColours(const Screen& screen, int row, int col, int length, int fg, int bg) {
  // A length of zero or less passes, as there is no cell to differ.
  for (int c = col; c < col + length; ++c) {
    const Cell& cell = CellAt(screen, row, c);
    if (cell.fg != fg || cell.bg != bg) return false;
  }
  return true;
}

}  // namespace tally::testing

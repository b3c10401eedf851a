#include "shell/made_file.hpp"

#include "console/text/cp437.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// The path in the screen's code page, its end when it is too long for the row.
std::string ShownPath(const std::string& path) {
  std::string shown = Utf8ToCp437(path);
  if (shown.size() > kCols) shown = "..." + shown.substr(shown.size() - (kCols - 3));
  return shown;
}

}  // namespace

void ShowMadeFile(Console& con) {
  const std::string& made = MadeFile(con.printer);
  if (made.empty()) return;
  Screen& screen = con.screen;
  const SavedHintRow saved = SaveHintRow(screen);
  const std::string shown = ShownPath(made);
  const int lead = (kCols - static_cast<int>(shown.size())) / 2;
  ShowHintText(screen, kCyan, kBlue, {lead, shown, kCols - lead - static_cast<int>(shown.size())});
  PollForKey(con, AnyKey);
  RestoreHintRow(screen, saved);
}

}  // namespace tally

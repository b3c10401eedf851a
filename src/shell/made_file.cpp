#include "shell/made_file.hpp"

#include <string>

#include "console/text/cp437.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// The path in the screen's code page, its end when it is longer than room.
std::string ShownPath(const std::string& path, std::size_t room) {
  std::string shown = Utf8ToCp437(path);
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  return shown;
}

// "Sheet CODE", the path after two blanks, or both; the path gives way, since
// the code is what prints the sheet again.
std::string NoticeText(std::string_view sheet_code, const std::string& made) {
  std::string text;
  if (!sheet_code.empty()) text = "Sheet " + std::string(sheet_code);
  if (made.empty()) return text;
  if (!text.empty()) text += "  ";
  return text + ShownPath(made, static_cast<std::size_t>(kCols) - text.size());
}

}  // namespace

void ShowMadeFile(Console& con, std::string_view sheet_code) {
  const std::string shown = NoticeText(sheet_code, MadeFile(con.printer));
  if (shown.empty()) return;
  Screen& screen = con.screen;
  const SavedHintRow saved = SaveHintRow(screen);
  const int lead = (kCols - static_cast<int>(shown.size())) / 2;
  ShowHintText(screen, kCyan, kBlue, {lead, shown, kCols - lead - static_cast<int>(shown.size())});
  PollForKey(con, AnyKey);
  RestoreHintRow(screen, saved);
}

}  // namespace tally

#include "formats/name_entry.hpp"

#include "console/console.hpp"
#include "design/worksheet_format.hpp"
#include "formats/format_file.hpp"

namespace tally {
namespace {

constexpr int kFieldRow = 23;
constexpr int kFieldLeft = 30;  // the "<"; the name starts one column on

void DrawEmptyField(Screen& s) {
  SetColour(s, kBlue, kCyan);
  Locate(s, kFieldRow, kFieldLeft);
  Print(s, "<");
  SetColour(s, kBlack, kBlue);
  BlankRun(s, kMaxFormatName);
  SetColour(s, kBlue, kCyan);
  Print(s, ">");
}

bool IsNameCharacter(char ch) {
  const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  return kNameCharacters.find(upper) != std::string_view::npos;
}

// One pass of the field: the name as typed, or nothing when a key outside
// the set ends it.
bool TypeName(Console& con, std::string& name) {
  Screen& s = con.screen;
  name.clear();
  DrawEmptyField(s);
  while (name.size() < static_cast<std::size_t>(kMaxFormatName)) {
    Locate(s, kFieldRow, kFieldLeft + 1 + static_cast<int>(name.size()), true, 0, 7);
    const char ch = WaitChar(con);
    if (IsNameCharacter(ch)) {
      name += ch;
      SetColour(s, kLightGrey, kRed);
      Locate(s, kFieldRow, kFieldLeft + 1);
      Print(s, name);
    } else if (ch == kEnterChar) {
      break;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string InputFormatName(Console& con) {
  for (;;) {
    std::string name;
    if (!TypeName(con, name)) continue;
    Locate(con.screen, con.screen.row, con.screen.col, false);
    name = TrimBlanks(name);
    if (!name.empty()) return name;
  }
}

}  // namespace tally

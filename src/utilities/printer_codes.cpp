/*
 * Turns the lines of a printer-code file into a menu and a chosen line into the bytes to send.
 * BuildCodeMenu keeps the lines and derives names, selection letters and width from them;
 * ChosenFunction maps a key to a line index, and CodesOfFunction parses that line. Nothing here
 * touches a file, the screen or the printer, and malformed codes come back as a result, not an
 * exception.
 */
#include "utilities/printer_codes.hpp"

#include <algorithm>

#include "console/keyboard/keys.hpp"
#include "console/text/blanks.hpp"
#include "console/text/cp437.hpp"
#include "console/text/numtext.hpp"

namespace tally {
namespace {

constexpr std::string_view kEpsonLines[] = {
    "Epson LX-800", "NLQ,27,120,1,27,107,1", "Emphasized,27,69", "Draft,27,120,0",
    "Bold,27,71",   "Line Feed,27,10",       "Form Feed,27,12",  "Reset,27,64",
};

constexpr std::string_view kLaserJetLines[] = {
    "HP LaserJet",
    "Set Page,27,38,108,69,27,38,97,82,27,38,108,54,68,27,38,108,54,54,70",
    "Form Feed,27,12",
    "Reset,27,69",
};

const PrinterCodeDefaults kDefaults[] = {
    {"TLYPAD3.PR1", kEpsonLines},
    {"TLYPAD3.PR2", kLaserJetLines},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Empty pieces are kept: "a,,b" gives three, and an empty line gives one empty piece, so the
// result is never empty.
std::vector<std::string_view> SplitAtCommas(std::string_view line) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t comma = line.find(',');
    pieces.push_back(line.substr(0, comma));
    if (comma == line.npos) return pieces;
    line.remove_prefix(comma + 1);
  }
}

}  // namespace

// Any number other than 2 selects the first set.
const PrinterCodeDefaults& PrinterCodeDefaultsFor(int file_number) {
  return kDefaults[file_number == 2 ? 1 : 0];
}

std::string FunctionName(std::string_view line) {
  // The cut comes before the search, so a comma after the 15th character is not seen and the name
  // is simply those 15.
  const std::string_view head = line.substr(0, kCodeNameLength);
  return std::string(head.substr(0, head.find(',')));
}

std::optional<std::size_t> LetterPosition(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!IsControlByte(static_cast<unsigned char>(name[i]))) return i;
  }
  return std::nullopt;
}

CodeMenu BuildCodeMenu(std::vector<std::string> lines) {
  CodeMenu menu;
  // The mark has to go before the names are cut, or its three bytes would count towards the
  // title's 15.
  if (!lines.empty() && lines[0].starts_with(kByteOrderMark))
    lines[0].erase(0, kByteOrderMark.size());
  menu.lines = std::move(lines);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < menu.lines.size(); ++i) {
    menu.names.push_back(FunctionName(menu.lines[i]));
    longest = std::max(longest, menu.names.back().size());
    const std::optional<std::size_t> at = LetterPosition(menu.names.back());
    if (i > 0 && at) menu.letters.push_back({Key{menu.names.back()[*at]}.Upper().ch, i});
  }
  if (!menu.lines.empty()) menu.title = menu.lines[0].substr(0, kCodeNameLength);
  // The 4 covers a frame line and a blank on each side: a longest name of 12 gives a width of 16.
  menu.width = static_cast<int>(longest) + 4;
  return menu;
}

std::optional<std::size_t> ChosenFunction(const CodeMenu& menu, Key key) {
  if (!key.IsChar()) return std::nullopt;
  for (const SelectionLetter& entry : menu.letters) {
    if (entry.letter == key.ch) return entry.line;
  }
  return std::nullopt;
}

// "Bold,27,71" gives the bytes 27 and 71. In "Bold,27,300" the last piece is out of range, so the
// 27 already collected is dropped too and the caller never receives half a function.
FunctionCodes CodesOfFunction(std::string_view line) {
  std::vector<std::string_view> pieces = SplitAtCommas(line);
  // The name is not sent; a line with no comma has nothing but its one piece.
  if (pieces.size() > 1) pieces.erase(pieces.begin());
  FunctionCodes codes;
  for (std::string_view piece : pieces) {
    const long value = RoundHalfEven(TextToNumber(piece));
    if (value < 0 || value > kHighestCode) {
      codes.bytes.clear();
      codes.bad_piece = TrimBlanks(piece);
      return codes;
    }
    codes.bytes += static_cast<char>(static_cast<unsigned char>(value));
  }
  return codes;
}

}  // namespace tally

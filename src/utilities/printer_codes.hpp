// Printer-code files: a printer's name on the first line, then up to twelve
// functions such as "Bold,27,71", a name and the decimal codes it sends.
// The user edits them by hand, so every shape of line must read safely.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard/keys.hpp"

namespace tally {

inline constexpr std::size_t kCodeFileMaxLines = 13;  // the title and 12 functions
inline constexpr std::size_t kCodeNameLength = 15;
// A code is one byte.
inline constexpr long kHighestCode = 255;

struct PrinterCodeDefaults {
  std::string_view file_name;
  std::span<const std::string_view> lines;  // written when the file is missing or empty
};

// 1: TLYPAD3.PR1 with an Epson LX-800 set; 2: TLYPAD3.PR2 with an HP LaserJet set.
const PrinterCodeDefaults& PrinterCodeDefaultsFor(int file_number);

// The part of the line's first 15 characters before the first comma.
std::string FunctionName(std::string_view line);

// Where a name's letter stands: at its first printable character, since a
// control byte before it (a NUL, an Esc) shows as a glyph but is no key to
// type; none for a name without one.
std::optional<std::size_t> LetterPosition(std::string_view name);

// A function's key: its letter in upper case, and its line (0 the title).
struct SelectionLetter {
  char letter;
  std::size_t line;
};

struct CodeMenu {
  std::vector<std::string> lines;        // as read, the title first
  std::vector<std::string> names;        // FunctionName of each line
  std::string title;                     // the first line cut to 15 characters
  int width = 0;                         // the longest name, the title's included, plus 4
  std::vector<SelectionLetter> letters;  // in line order; a name with no letter has none
};

// A byte-order mark an editor put before the first line is dropped.
CodeMenu BuildCodeMenu(std::vector<std::string> lines);

// The line a key chooses: the first function whose letter it is, in upper case.
std::optional<std::size_t> ChosenFunction(const CodeMenu& menu, Key key);

// What a function line sends: one byte per piece after the name. A line with
// no comma is one piece, so it sends its whole text read as a number.
struct FunctionCodes {
  std::string bytes;
  std::optional<std::string> bad_piece;  // the first piece outside 0 to 255, as written
};
FunctionCodes CodesOfFunction(std::string_view line);

}  // namespace tally

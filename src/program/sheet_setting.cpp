/*
 * Reads the sheet options straight from the environment and reports a bad value on the given
 * stream.
 */
#include "program/sheet_setting.hpp"

#include <cstdlib>
#include <ostream>
#include <string>
#include <variant>

#include "console/text/cp437.hpp"

namespace tally {

// ReadSheetOptions yields either options or the unknown word, so conflicts are looked for only
// once every word is known. An unset variable is read as empty text.
std::optional<SheetOptions> ReadSheetSetting(std::ostream& err) {
  const char* setting = std::getenv(kSheetVariable);
  auto read = ReadSheetOptions(setting != nullptr ? setting : "");
  if (const auto* options = std::get_if<SheetOptions>(&read)) {
    const auto conflict = SheetOptionsConflict(*options);
    if (!conflict) return *options;
    err << "tallypad: " << kSheetVariable << ": " << *conflict << "\n";
    return std::nullopt;
  }
  // The word as typed, but no control byte of it reaches the terminal.
  err << "tallypad: " << kSheetVariable << ": unknown word '"
      << MaskControlBytes(std::get<std::string>(read)) << "' (the words are " << SheetOptionWords()
      << ")\n";
  return std::nullopt;
}

}  // namespace tally

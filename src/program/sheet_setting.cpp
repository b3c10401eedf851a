#include "program/sheet_setting.hpp"

#include <cstdlib>
#include <ostream>
#include <string>
#include <variant>

#include "console/text/cp437.hpp"

namespace tally {

std::optional<SheetOptions> ReadSheetSetting(std::ostream& err) {
  const char* setting = std::getenv(kSheetVariable);
  auto read = ReadSheetOptions(setting != nullptr ? setting : "");
  if (const auto* options = std::get_if<SheetOptions>(&read)) return *options;
  // The word as typed, but no control byte of it reaches the terminal.
  err << "tallypad: " << kSheetVariable << ": unknown word "
      << QuotedWord(std::get<std::string>(read)) << " (the words are " << SheetOptionWords()
      << ")\n";
  return std::nullopt;
}

}  // namespace tally

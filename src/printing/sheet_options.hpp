// What a printed sheet shows beyond the problems: the choices of
// TALLYPAD_SHEET and of --header and --labels. They change the printed pages
// only; with none of them a page is as it has always been.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/printer/printer.hpp"

namespace tally {

inline constexpr char kSheetVariable[] = "TALLYPAD_SHEET";

struct SheetOptions {
  // A "Name ... Date ..." line beside the page tag, and above it the format's
  // name and the sheet code; the answer blocks show the name and code too.
  bool header = false;
  // A column letter above and a row number beside every problem and answer,
  // drawn in a PDF's margin.
  bool labels = false;
  bool operator==(const SheetOptions&) const = default;
};

// The words of TALLYPAD_SHEET, separated by blanks, in any case ("header
// labels"); an empty list is no option. A word that names no option is given
// back as it was written, so that it can be refused by name.
std::variant<SheetOptions, std::string> ReadSheetOptions(std::string_view words);

// The words ReadSheetOptions knows, for a message: "header, labels".
std::string SheetOptionWords();

// Why options cannot be printed on printer, or nothing: labels stand in a
// margin that only a PDF has.
std::optional<std::string> SheetOptionsRefusal(const Printer& printer, const SheetOptions& options);

}  // namespace tally

// What a printed sheet shows beyond the problems, and the rules its problems
// keep: the choices of TALLYPAD_SHEET and of --print's flags. With none of
// them a page is as it has always been.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/printer/printer.hpp"
#include "printing/problem_rules.hpp"

namespace tally {

inline constexpr char kSheetVariable[] = "TALLYPAD_SHEET";

struct SheetOptions {
  // A "Name ... Date ..." line beside the page tag, and above it the format's
  // name and the sheet code; the answer blocks show the name and code too.
  bool header = false;
  // A column letter above and a row number beside every problem and answer,
  // drawn in a PDF's margin.
  bool labels = false;
  // The rules of problem_rules.hpp, as asked for; each only for the types it
  // fits (RulesOf).
  bool exact = false;
  bool no_carry = false;
  bool carry = false;
  bool distinct = false;
  bool operator==(const SheetOptions&) const = default;
};

// The words of TALLYPAD_SHEET, separated by blanks, in any case ("header
// labels"); an empty list is no option. A word that names no option is given
// back as it was written, so that it can be refused by name.
std::variant<SheetOptions, std::string> ReadSheetOptions(std::string_view words);

// The words ReadSheetOptions knows, for a message: "header, labels, ...".
std::string SheetOptionWords();

// Why the options cannot all hold at once (no-carry with carry), or nothing.
std::optional<std::string> SheetOptionsConflict(const SheetOptions& options);

// The options of a job: those given on the command line, and of the
// setting's those the command line does not overrule (its no-carry or carry
// replaces the setting's). A title (PageTitle) turns the header on.
SheetOptions JoinSheetOptions(const SheetOptions& setting, const SheetOptions& given,
                              bool titled = false);

// The rules of the options that fit type, exact ones at exact_decimals; an
// option for other types is left out.
ProblemRules RulesOf(const SheetOptions& options, ProblemType type, int exact_decimals);

// "exact is for division, not addition" for the first option that does not
// fit type, or nothing.
std::optional<std::string> OptionMisfit(const SheetOptions& options, ProblemType type);

// The longest title, in characters.
inline constexpr std::size_t kMostTitle = 40;

// A title as the page shows it: UTF-8 without the blanks around it, each
// accented Latin letter the page's character set has as its code, every
// other character outside printable ASCII as "?"; nothing when that leaves
// no character or more than kMostTitle.
std::optional<std::string> PageTitle(std::string_view utf8);

// Why options cannot be printed on printer, or nothing: labels stand in a
// margin that only a PDF has.
std::optional<std::string> SheetOptionsRefusal(const Printer& printer, const SheetOptions& options);

}  // namespace tally

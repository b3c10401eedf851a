// The sheet code of a print job: its seeds (print_job.hpp) as a few letters
// and digits that a teacher can note, read aloud and type, so that the same
// worksheets and answer sheet can be printed again later.
//
// The code is Crockford's base 32 (digits and letters without I, L, O and U):
// the start byte and each page's reseed value, then two check characters that
// tie it to the format's design (the name aside) and catch any one character
// typed wrong and any two neighbours swapped. Its length gives the page count:
// 7, 10, 14, 17 or 20 characters for 1 to 5 pages. A sheet whose problems keep
// rules (problem_rules.hpp) has one character more before the check, which
// names them: 8, 11, 15, 18 or 21 characters, lengths no sheet without rules
// has, so that every code written before rules were known still reads as it
// did.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "design/worksheet_format.hpp"
#include "printing/print_job.hpp"

namespace tally {

inline constexpr std::size_t kMostSheetPages = 5;

// The code of seeds with 1 to 5 pages for the format; the rules must fit
// its type.
std::string SheetCode(const WorksheetFormat& format, const SheetSeeds& seeds);
// The code of a job that was drawn.
std::string SheetCode(const PrintJob& job);

enum class SheetCodeFault {
  kMalformed,    // not the length of any code, or a character no code has
  kOtherFormat,  // a code of another design, or one typed wrong (rules that are
                 // none, or that do not fit the type, read as typed wrong)
};

// The seeds a code stands for, read the way it is written or with lower-case
// letters, O for 0, I or L for 1, and hyphens anywhere.
std::variant<SheetSeeds, SheetCodeFault> ReadSheetCode(const WorksheetFormat& format,
                                                       std::string_view code);

}  // namespace tally

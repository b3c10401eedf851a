// The start of every printed page, worksheet or answer block.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/problem_type.hpp"
#include "printing/print_job.hpp"

namespace tally {

enum class PageMode { kWorksheet = 1, kAnswers = 2 };

// What the header option adds to a page's header: the line above the page tag
// shows the format's name (or the job's title) at the tag's column and "Sheet CODE" on the right,
// and a worksheet's name line reads "Name ____  Date ____".
struct SheetHeading {
  std::string name;  // printable, without leading or trailing blanks; may be empty
  std::string code;
};

// The heading of a job with the header option, nothing without it.
std::optional<SheetHeading> HeadingOf(const PrintJob& job);

// The notice, the printer's readiness test, the notice drawn again, and the
// header lines: 5 for a worksheet page ("     A-1", then the name line from
// column 50), 4 for an answer block ("     ANSWER SHEET  A-1").
void AppendPageHeader(std::vector<PrintPiece>& pieces, ProblemType problem_type, int page,
                      PageMode mode, const std::optional<SheetHeading>& heading = std::nullopt);

}  // namespace tally

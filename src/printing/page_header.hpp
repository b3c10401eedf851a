// The start of every printed page, worksheet or answer block.
#pragma once

#include <vector>

#include "design/problem_type.hpp"
#include "printing/print_job.hpp"

namespace tally {

enum class PageMode { kWorksheet = 1, kAnswers = 2 };

// The notice, the printer's readiness test, the notice drawn again, and the
// header lines: 5 for a worksheet page ("     A-1", then the name line from
// column 50), 4 for an answer block ("     ANSWER SHEET  A-1").
void AppendPageHeader(std::vector<PrintPiece>& pieces, ProblemType problem_type, int page,
                      PageMode mode);

}  // namespace tally

// The first step of every print job: the page question, the problems, and
// the worksheet printer prompt.
#pragma once

#include "design/print_origin.hpp"
#include "design/worksheet_format.hpp"
#include "printing/problem_random.hpp"
#include "printing/sheet_options.hpp"
#include "shell/context.hpp"

namespace tally {

struct PrintingState {
  // The problem generator's 24-bit state: kept from job to job for the whole run.
  std::uint32_t problem_random_state = kProblemRandomStart;
  // What every sheet of the run shows beside the problems (TALLYPAD_SHEET).
  SheetOptions sheet_options;
};

// The whole print job from the page question to the end of the answer sheet.
void PrepareProblems(Context& ctx, const WorksheetFormat& format, int answer_decimals,
                     PrintOrigin print_origin);

// The "Pages" box with the page count, rows 18 to 21, columns 33 to 43.
void ShowPagesBox(Screen& screen, int page_count);

}  // namespace tally

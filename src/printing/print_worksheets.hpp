// Prints a prepared job: the worksheet pages, then on request the answer sheet.
#pragma once

#include "design/print_origin.hpp"
#include "printing/print_job.hpp"
#include "shell/context.hpp"

namespace tally {

// From BeginJob before the first header to EndJob after the last answer, or
// after an abandon, or after Esc at the answer prompt. The printer prompt
// area is cleared when it returns; row 25 may still read "waiting for printer".
void PrintWorksheets(Context& ctx, const PrintJob& job, PrintOrigin print_origin);

}  // namespace tally

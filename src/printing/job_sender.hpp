// Runs a job's pieces on the printer: on screen under the error boxes of the
// job's origin, or with no screen at all.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "console/printer/printer.hpp"
#include "design/print_origin.hpp"
#include "printing/print_job.hpp"
#include "shell/context.hpp"
#include "shell/error_box.hpp"

namespace tally {

enum class SendOutcome { kDone, kAbandoned };

// Sends each piece under Guarded with the origin's box set and draws the page
// notices. kAbandoned when a page's readiness test was dropped or a check
// found ErrorAbortFlag::kDropped; the job then stops there. pages_begun, when
// given, counts the pages whose readiness test went through.
SendOutcome SendPieces(Context& ctx, PrintOrigin print_origin,
                       const std::vector<PrintPiece>& pieces, int* pages_begun = nullptr);

// Without a screen: kNone when every piece went, else the condition of the first
// that failed, after which nothing more is sent.
Condition SendPiecesTo(Printer& printer, const std::vector<PrintPiece>& pieces);

// A whole job with no screen: BeginJob, the worksheet pages, the answer sheet
// when asked for, EndJob. kNone, or the first failure. A failed job is not ended:
// the caller drops the printer, so a PDF that failed part way is never made.
Condition SendJob(Printer& printer, const PrintJob& job, bool with_answers);

enum class JobSheets { kWorksheets, kAnswers };

// Several jobs' worksheet pages, or their answer sheets, one after another as
// one job named title: kNone, or the first failure, the job left as SendJob leaves it.
Condition SendJobsAsOne(Printer& printer, std::span<const PrintJob> jobs, JobSheets sheets,
                        std::string_view title);

}  // namespace tally

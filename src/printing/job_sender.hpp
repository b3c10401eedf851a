// Runs a job's pieces on the printer: on screen under the error boxes of the
// job's origin, or with no screen at all.
#pragma once

#include <vector>

#include "console/printer/printer.hpp"
#include "printing/print_job.hpp"
#include "shell/context.hpp"
#include "shell/error_box.hpp"

namespace tally {

// Where printing started: 1 the Create sequence, 2 a recalled format.
inline constexpr int kOriginCreate = 1;
inline constexpr int kOriginRecall = 2;

ErrorBoxSet PrintBoxSet(int print_origin);

enum class SendOutcome { kDone, kAbandoned };

// Sends each piece under Guarded with the origin's box set and draws the page
// notices. kAbandoned when a page's readiness test was dropped or a check
// found ErrorAbortFlag at 1; the job then stops there.
SendOutcome SendPieces(Context& ctx, int print_origin, const std::vector<PrintPiece>& pieces);

// Without a screen: 0 when every piece went, else the condition of the first
// that failed, after which nothing more is sent.
int SendPiecesTo(Printer& printer, const std::vector<PrintPiece>& pieces);

// A whole job with no screen: BeginJob, the worksheet pages, the answer sheet
// when asked for, EndJob. 0, or the first failure (the job is still ended).
int SendJob(Printer& printer, const PrintJob& job, bool with_answers);

}  // namespace tally

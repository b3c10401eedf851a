#include "printing/print_worksheets.hpp"

#include <string>

#include "printing/job_sender.hpp"
#include "printing/page_notice.hpp"
#include "printing/print_dialogue.hpp"
#include "printing/printer_prompts.hpp"
#include "printing/sheet_code.hpp"
#include "shell/error_box.hpp"
#include "shell/made_file.hpp"
#include "shell/window.hpp"

namespace tally {
namespace {

// Everything from the first header to the end of the answer sheet, or to
// wherever the user stopped it. The number of worksheet pages begun.
int RunJob(Context& ctx, const PrintJob& job, PrintOrigin print_origin) {
  Screen& screen = ctx.con.screen;
  const std::string title = WorksheetJobTitle(job.format);
  if (!GuardedStep(ctx, OriginRow(print_origin).box_set,
                   [&] { return BeginJob(ctx.con.printer, title); })) {
    return 0;
  }
  int pages_begun = 0;
  if (SendPieces(ctx, print_origin, WorksheetPieces(job), &pages_begun) ==
      SendOutcome::kAbandoned) {
    return pages_begun;
  }
  ShowHintText(screen, kBlue, kCyan, {80});
  SetColour(screen, kBlack, kLightGrey);
  PromptForAnswers(screen, PrinterPromptWindow(print_origin));
  if (!EnterOrEsc(ctx.con)) return pages_begun;
  ShowWaitingForPrinter(screen);
  (void)SendPieces(ctx, print_origin, AnswerPieces(job));  // the job ends either way
  return pages_begun;
}

}  // namespace

void PrintWorksheets(Context& ctx, const PrintJob& job, PrintOrigin print_origin) {
  Screen& screen = ctx.con.screen;
  SelectTextMode(screen);
  SetColour(screen, kBlack, kLightGrey);
  ShowWaitingForPrinter(screen);
  const int pages_begun = RunJob(ctx, job, print_origin);
  Guarded(ctx, OriginRow(print_origin).box_set, [&] { return EndJob(ctx.con.printer); });
  EraseLingeringBox(ctx);
  RestorePrintArea(screen, print_origin);
  // A sheet that reached the printer can be printed again, with its answers,
  // by its code.
  ShowMadeFile(ctx.con, pages_begun > 0 ? SheetCode(job) : std::string());
}

}  // namespace tally
